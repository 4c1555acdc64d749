#include "assets/media_type.h"

#include <algorithm>
#include <array>

namespace velmora {

namespace {

using namespace std::string_view_literals;
using View = std::span<const std::uint8_t>;

// --- Reading the first bytes ------------------------------------------------

bool has(View b, std::size_t offset, std::string_view magic) {
  if (b.size() < offset || b.size() - offset < magic.size()) return false;
  return std::equal(magic.begin(), magic.end(), b.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char m, std::uint8_t c) { return static_cast<std::uint8_t>(m) == c; });
}

bool starts(View b, std::string_view magic) { return has(b, 0, magic); }

std::uint32_t le16(View b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

std::uint32_t le32(View b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

bool contains(View b, std::size_t limit, std::string_view needle) {
  const View head = b.first(std::min(limit, b.size()));
  const auto it = std::search(head.begin(), head.end(), needle.begin(), needle.end(),
                              [](std::uint8_t c, char n) { return c == static_cast<std::uint8_t>(n); });
  return it != head.end();
}

// RIFF container (WAVE, AVI, WebP): the form type follows the chunk size.
bool riff(View b, std::string_view form) { return starts(b, "RIFF") && has(b, 8, form); }

// ISO base media file (MP4 and kin): an "ftyp" box first, its major brand at 8.
bool ftyp(View b, std::initializer_list<std::string_view> brands) {
  if (!has(b, 4, "ftyp")) return false;
  return std::ranges::any_of(brands, [&](std::string_view brand) { return has(b, 8, brand); });
}

// --- ZIP based formats ------------------------------------------------------
// Local file header: "PK\3\4", flags at 6, compressed size at 18, name length
// at 26, extra length at 28, the name at 30, then extra field and data.

constexpr auto kZipEntry = "PK\x03\x04"sv;
constexpr std::size_t kZipHeader = 30;

// EPUB and OpenDocument files open with an uncompressed entry "mimetype"
// holding their media type.
bool zip_announces(View b, std::string_view type) {
  if (!starts(b, kZipEntry) || b.size() < kZipHeader || !has(b, kZipHeader, "mimetype")) return false;
  if (le16(b, 26) != 8 || le32(b, 18) != type.size()) return false;
  return has(b, kZipHeader + 8 + le16(b, 28), type);
}

// Whether one of the leading entries has a name beginning with `prefix`. The
// walk stops at an entry whose size is only given after its data.
bool zip_has_entry(View b, std::string_view prefix) {
  std::size_t pos = 0;
  for (int entries = 0; entries < 64 && has(b, pos, kZipEntry) && b.size() - pos >= kZipHeader; ++entries) {
    const std::size_t name_length = le16(b, pos + 26);
    if (name_length >= prefix.size() && has(b, pos + kZipHeader, prefix)) return true;
    if (le16(b, pos + 6) & 0x08) return false;
    pos += kZipHeader + name_length + le16(b, pos + 28) + le32(b, pos + 18);
  }
  return false;
}

// Office Open XML: a package with a content-type list and its main part folder.
bool ooxml(View b, std::string_view folder) {
  return starts(b, kZipEntry) && zip_has_entry(b, "[Content_Types].xml") && zip_has_entry(b, folder);
}

// --- Particular formats -----------------------------------------------------

// MPEG audio layer III frame header: 11 sync bits, a defined version, layer
// III, and a bit rate and sample rate that are not the reserved values.
bool mp3_frame(View b) {
  return b.size() >= 3 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && (b[1] & 0x18) != 0x08 && (b[1] & 0x06) == 0x02 &&
         (b[2] & 0xF0) != 0xF0 && (b[2] & 0x0C) != 0x0C;
}

// AAC in ADTS frames: sync bits and layer 00.
bool adts_frame(View b) { return b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xF6) == 0xF0; }

// Windows bitmap: "BM", reserved words zero, and a known info header size.
bool bitmap(View b) {
  if (!starts(b, "BM") || b.size() < 18 || le32(b, 6) != 0) return false;
  const std::uint32_t info_size = le32(b, 14);
  return info_size == 12 || info_size == 40 || info_size == 52 || info_size == 56 || info_size == 64 ||
         info_size == 108 || info_size == 124;
}

bool is_blank(std::uint8_t c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

View skip_blanks(View b) {
  std::size_t i = 0;
  while (i < b.size() && is_blank(b[i])) ++i;
  return b.subspan(i);
}

bool equal_ignoring_case(View b, std::string_view upper) {
  if (b.size() < upper.size()) return false;
  for (std::size_t i = 0; i < upper.size(); ++i) {
    std::uint8_t c = b[i];
    if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
    if (c != static_cast<std::uint8_t>(upper[i])) return false;
  }
  return true;
}

// An HTML document: after leading blanks, one of these openings in any letter
// case, followed by a space or ">".
bool html(View b) {
  static constexpr std::array kOpenings = {
      "<!DOCTYPE HTML"sv, "<HTML"sv, "<HEAD"sv,  "<SCRIPT"sv, "<IFRAME"sv, "<H1"sv,   "<DIV"sv, "<FONT"sv,
      "<TABLE"sv,         "<A"sv,    "<STYLE"sv, "<TITLE"sv,  "<B"sv,      "<BODY"sv, "<BR"sv,  "<P"sv,
      "<!--"sv,
  };
  const View text = skip_blanks(b);
  return std::ranges::any_of(kOpenings, [&](std::string_view opening) {
    return text.size() > opening.size() && equal_ignoring_case(text, opening) &&
           (text[opening.size()] == ' ' || text[opening.size()] == '>');
  });
}

bool xml(View b) { return starts(skip_blanks(b), "<?xml"); }

// --- The signature list -----------------------------------------------------
// Ordered; the first entry that matches decides. Containers that other formats
// build on (ZIP, RIFF, ISO media) come after the formats built on them.

struct Signature {
  std::string_view media_type;
  bool (*matches)(View body);
};

// One signature a line: clang-format 14 would spread a lambda holding a braced
// list, or split "\x7F" "ELF", over several lines.
// clang-format off
constexpr Signature kSignatures[] = {
    // Executables and byte code
    {"application/x-executable", [](View b) { return starts(b, "\x7F" "ELF"); }},
    {"application/vnd.microsoft.portable-executable", [](View b) { return starts(b, "MZ"); }},
    {"application/x-mach-binary",
     [](View b) {
       return starts(b, "\xFE\xED\xFA\xCE") || starts(b, "\xFE\xED\xFA\xCF") || starts(b, "\xCE\xFA\xED\xFE") ||
              starts(b, "\xCF\xFA\xED\xFE");
     }},
    {"application/wasm", [](View b) { return starts(b, "\0asm"sv); }},
    {"application/vnd.android.dex", [](View b) { return starts(b, "dex\n"); }},

    // E-books
    {"application/epub+zip", [](View b) { return zip_announces(b, "application/epub+zip"); }},
    {"application/x-mobipocket-ebook", [](View b) { return has(b, 60, "BOOKMOBI"); }},

    // Images
    {"image/png", [](View b) { return starts(b, "\x89PNG"); }},
    {"image/jpeg", [](View b) { return starts(b, "\xFF\xD8\xFF"); }},
    {"image/gif", [](View b) { return starts(b, "GIF87a") || starts(b, "GIF89a"); }},
    {"image/webp", [](View b) { return riff(b, "WEBP"); }},
    {"image/bmp", bitmap},
    {"image/tiff", [](View b) { return starts(b, "II*\0"sv) || starts(b, "MM\0*"sv); }},
    {"image/vnd.microsoft.icon", [](View b) { return starts(b, "\0\0\x01\0"sv); }},
    {"image/avif", [](View b) { return ftyp(b, {"avif", "avis"}); }},
    {"image/heic", [](View b) { return ftyp(b, {"heic", "heix", "hevc", "hevx"}); }},
    {"image/heif", [](View b) { return ftyp(b, {"mif1", "msf1"}); }},
    {"image/jxl",
     [](View b) { return starts(b, "\xFF\x0A") || starts(b, "\0\0\0\x0CJXL \x0D\x0A\x87\x0A"sv); }},
    {"image/jp2", [](View b) { return starts(b, "\0\0\0\x0CjP  \x0D\x0A\x87\x0A"sv); }},
    {"image/vnd.adobe.photoshop", [](View b) { return starts(b, "8BPS"); }},

    // Video
    {"video/mp4",
     [](View b) {
       return ftyp(b, {"isom", "iso2", "iso3", "iso4", "iso5", "iso6", "mp41", "mp42", "avc1", "dash", "M4V ", "mmp4",
                       "MSNV", "f4v "});
     }},
    {"video/quicktime", [](View b) { return ftyp(b, {"qt  "}); }},
    {"video/3gpp", [](View b) { return ftyp(b, {"3gp4", "3gp5", "3gp6", "3gp7", "3gg6"}); }},
    {"video/3gpp2", [](View b) { return ftyp(b, {"3g2a", "3g2b", "3g2c"}); }},
    {"video/webm", [](View b) { return starts(b, "\x1A\x45\xDF\xA3") && contains(b, 64, "webm"); }},
    {"video/x-matroska", [](View b) { return starts(b, "\x1A\x45\xDF\xA3"); }},
    {"video/x-msvideo", [](View b) { return riff(b, "AVI "); }},
    {"video/mpeg", [](View b) { return starts(b, "\0\0\x01\xBA"sv) || starts(b, "\0\0\x01\xB3"sv); }},
    {"video/x-flv", [](View b) { return starts(b, "FLV\x01"); }},
    {"video/x-ms-asf", [](View b) { return starts(b, "\x30\x26\xB2\x75\x8E\x66\xCF\x11"); }},

    // Audio
    {"audio/mp4", [](View b) { return ftyp(b, {"M4A ", "M4B "}); }},
    {"audio/mpeg", [](View b) { return starts(b, "ID3") || mp3_frame(b); }},
    {"audio/aac", adts_frame},
    {"audio/x-flac", [](View b) { return starts(b, "fLaC"); }},
    {"audio/x-wav", [](View b) { return riff(b, "WAVE"); }},
    {"audio/ogg", [](View b) { return starts(b, "OggS"); }},
    {"audio/midi", [](View b) { return starts(b, "MThd"); }},
    {"audio/aiff", [](View b) { return starts(b, "FORM") && (has(b, 8, "AIFF") || has(b, 8, "AIFC")); }},
    {"audio/amr", [](View b) { return starts(b, "#!AMR"); }},

    // Fonts
    {"font/woff", [](View b) { return starts(b, "wOFF"); }},
    {"font/woff2", [](View b) { return starts(b, "wOF2"); }},
    {"application/font-sfnt", [](View b) { return starts(b, "\0\x01\0\0\0"sv); }},
    {"font/otf", [](View b) { return starts(b, "OTTO"); }},
    {"font/collection", [](View b) { return starts(b, "ttcf"); }},

    // Office and open documents
    {"application/pdf", [](View b) { return starts(b, "%PDF-"); }},
    {"application/postscript", [](View b) { return starts(b, "%!PS"); }},
    {"application/rtf", [](View b) { return starts(b, "{\\rtf"); }},
    {"application/vnd.oasis.opendocument.text",
     [](View b) { return zip_announces(b, "application/vnd.oasis.opendocument.text"); }},
    {"application/vnd.oasis.opendocument.spreadsheet",
     [](View b) { return zip_announces(b, "application/vnd.oasis.opendocument.spreadsheet"); }},
    {"application/vnd.oasis.opendocument.presentation",
     [](View b) { return zip_announces(b, "application/vnd.oasis.opendocument.presentation"); }},
    {"application/vnd.oasis.opendocument.graphics",
     [](View b) { return zip_announces(b, "application/vnd.oasis.opendocument.graphics"); }},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document",
     [](View b) { return ooxml(b, "word/"); }},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", [](View b) { return ooxml(b, "xl/"); }},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation",
     [](View b) { return ooxml(b, "ppt/"); }},
    {"application/x-ole-storage", [](View b) { return starts(b, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"); }},

    // Archives
    {"application/zip", [](View b) { return starts(b, kZipEntry) || starts(b, "PK\x05\x06"); }},
    {"application/x-tar", [](View b) { return has(b, 257, "ustar"); }},
    {"application/vnd.rar", [](View b) { return starts(b, "Rar!\x1A\x07"); }},
    {"application/x-7z-compressed", [](View b) { return starts(b, "7z\xBC\xAF\x27\x1C"); }},
    {"application/vnd.debian.binary-package", [](View b) { return starts(b, "!<arch>\ndebian-binary"); }},
    {"application/x-unix-archive", [](View b) { return starts(b, "!<arch>\n"); }},
    {"application/x-rpm", [](View b) { return starts(b, "\xED\xAB\xEE\xDB"); }},
    {"application/vnd.ms-cab-compressed", [](View b) { return starts(b, "MSCF\0\0\0\0"sv); }},
    {"application/x-iso9660-image", [](View b) { return has(b, 0x8001, "CD001"); }},

    // Compressed data
    {"application/gzip", [](View b) { return starts(b, "\x1F\x8B\x08"); }},
    {"application/x-bzip2", [](View b) { return starts(b, "BZh") && b.size() > 3 && b[3] >= '1' && b[3] <= '9'; }},
    {"application/x-xz", [](View b) { return starts(b, "\xFD" "7zXZ\0"sv); }},
    {"application/zstd", [](View b) { return starts(b, "\x28\xB5\x2F\xFD"); }},
    {"application/x-lz4", [](View b) { return starts(b, "\x04\x22\x4D\x18"); }},
    {"application/x-lzip", [](View b) { return starts(b, "LZIP"); }},
    {"application/x-compress", [](View b) { return starts(b, "\x1F\x9D") || starts(b, "\x1F\xA0"); }},

    // Text
    {"text/html", html},
    {"text/xml", xml},
    {"text/x-shellscript", [](View b) { return starts(b, "#!"); }},
    {"text/plain",  // byte-order marks: text, but of no telling kind
     [](View b) { return starts(b, "\xEF\xBB\xBF") || starts(b, "\xFE\xFF") || starts(b, "\xFF\xFE"); }},
};
// clang-format on

// --- The extension table ----------------------------------------------------

struct Extension {
  std::string_view extension;
  std::string_view media_type;
};

constexpr Extension kExtensions[] = {
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"bin", "application/octet-stream"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
};

constexpr std::string_view kUnknownExtension = "text/html";

}  // namespace

std::string_view sniff_media_type(std::span<const std::uint8_t> body) {
  for (const Signature& signature : kSignatures) {
    if (signature.matches(body)) return signature.media_type;
  }
  return {};
}

std::string_view extension_media_type(std::string_view path) {
  const auto dot = path.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  for (const Extension& entry : kExtensions) {
    if (entry.extension == extension) return entry.media_type;
  }
  return kUnknownExtension;
}

std::string_view media_type(std::string_view request_path, std::span<const std::uint8_t> body) {
  if (!request_path.ends_with(".svg")) {
    const std::string_view sniffed = sniff_media_type(body);
    if (!sniffed.empty() && sniffed != "text/plain") return sniffed;
  }
  return extension_media_type(request_path);
}

}  // namespace velmora
