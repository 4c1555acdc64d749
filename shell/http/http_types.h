#pragma once
// Plain request and answer records shared by the two private schemes. They
// carry no WebKit types so that the handlers behind them are tested without a
// display.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

using Bytes = std::vector<std::uint8_t>;
using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string url;
  std::string method = "GET";
  HeaderList headers;  // names as the engine gives them
  Bytes body;
};

struct HttpResponse {
  int status = 200;
  HeaderList headers;  // lower-case names, in sending order
  Bytes body;
};

// First value of a header, compared without regard to the name's case.
const std::string* find_header(const HeaderList& headers, std::string_view name);

}  // namespace velmora
