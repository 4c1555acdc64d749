// Build step: decodes the 32x32 window icon PNG into raw 8-bit RGBA rows, so
// that the executable carries the pixels ready to use.
//
//   iconpack <icon.png> <out.rgba>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: iconpack <icon.png> <out.rgba>\n");
    return 2;
  }
  g_autoptr(GError) error = nullptr;
  g_autoptr(GdkPixbuf) pixbuf = gdk_pixbuf_new_from_file(argv[1], &error);
  if (pixbuf == nullptr) {
    std::fprintf(stderr, "iconpack: %s\n", error->message);
    return 1;
  }
  const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
  if (width != 32 || height != 32 || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
    std::fprintf(stderr, "iconpack: %s is not a 32x32 8-bit image\n", argv[1]);
    return 1;
  }
  g_autoptr(GdkPixbuf) rgba = gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
  const int stride = gdk_pixbuf_get_rowstride(rgba);
  const guint8* pixels = gdk_pixbuf_read_pixels(rgba);
  std::ofstream out(argv[2], std::ios::binary);
  for (int row = 0; row < height; ++row) out.write(reinterpret_cast<const char*>(pixels + row * stride), width * 4);
  return out ? 0 : 1;
}
