#include "app/application.h"

// The command line is not interpreted.
int main() { return velmora::run(); }
