/*
 * Checks the choice of a media type in three layers: by signatures in the body, by the text after
 * the path's last dot, and by media_type, which joins the two with special cases for .svg and for
 * plain text. Bodies are built as strings that may hold zero bytes, some through helpers that lay
 * out ZIP entries and ISO media headers. An empty type from the sniffer means that no signature
 * matched, which leaves the choice to the extension.
 */
#include "assets/media_type.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "http/http_types.h"

namespace velmora {
namespace {

using namespace std::string_literals;

Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Low byte first: le16(0x0304) gives 04 03. v must be below 65536, as higher bits are lost.
std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string le32(unsigned v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// One stored entry of a ZIP archive: local file header, name, data.
std::string zip_entry(std::string_view name, std::string_view data) {
  // The header takes 30 bytes, so the name starts at 30 and the data right after it: for
  // "mimetype", 8 letters long, at 38. Method 0 means stored, so both sizes are the same. The
  // checksum is zero and no central directory follows, so the result can be recognised but is no
  // complete archive.
  return "PK\x03\x04"s + le16(10) + le16(0) + le16(0) + le32(0) + le32(0) + le32(data.size()) + le32(data.size()) +
         le16(name.size()) + le16(0) + std::string(name) + std::string(data);
}

// The size is a literal of its own because f is a hex digit, and "\x18ftyp" would be read as a
// longer escape. The brand has to be four characters, at bytes 8 to 11, so short ones are padded
// with blanks. The size states 24 bytes though 16 are given, so a match cannot depend on the whole
// box being there.
std::string iso_media(std::string_view brand) { return "\0\0\0\x18"s + "ftyp" + std::string(brand) + "\0\0\0\0"s; }

struct SniffCase {
  std::string_view name;
  std::string body;
  std::string_view type;  // empty: no signature matches
};

TEST(SniffMediaType, SignaturesOfTheStoredFiles) {
  const SniffCase cases[] = {
      {"png", "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"s, "image/png"},
      {"icon", "\0\0\x01\0\x01\0\x10\x10\0\0"s, "image/vnd.microsoft.icon"},
      {"truetype", "\0\x01\0\0\0\x0F\0\x80"s, "application/font-sfnt"},
      {"entry page", "<!DOCTYPE html>\n<html lang=\"en\">", "text/html"},
  };
  for (const auto& [name, body, type] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(sniff_media_type(bytes(body)), type);
  }
}

// Letter case and leading blanks (space, tab, newline, carriage return, form feed) do not matter,
// but a tag name has to be followed by a space or ">". That keeps abbr from passing as a, and
// button as b; a newline, a slash or the end of the body after the name is no match. A comment
// needs only its opening. A byte-order mark in front makes the body plain text.
TEST(SniffMediaType, HtmlOpenings) {
  const SniffCase cases[] = {
      {"doctype", "<!DOCTYPE HTML>", "text/html"},
      {"doctype lower case", "<!doctype html>", "text/html"},
      {"doctype with more", "<!DOCTYPE html PUBLIC \"-//W3C//DTD\">", "text/html"},
      {"mixed case", "<HtMl>", "text/html"},
      {"after blanks", " \t\r\n\f<html>", "text/html"},
      {"head", "<head>", "text/html"},
      {"script", "<script src=x>", "text/html"},
      {"iframe", "<iframe>", "text/html"},
      {"h1", "<h1>Title</h1>", "text/html"},
      {"div", "<div class=a>", "text/html"},
      {"font", "<font>", "text/html"},
      {"table", "<table>", "text/html"},
      {"a", "<a href=x>", "text/html"},
      {"style", "<style>", "text/html"},
      {"title", "<title>", "text/html"},
      {"b", "<b>bold</b>", "text/html"},
      {"body", "<body>", "text/html"},
      {"br", "<br>", "text/html"},
      {"p", "<p>text</p>", "text/html"},
      {"comment", "<!-- note -->", "text/html"},
      {"comment closed at once", "<!-->", "text/html"},
      {"other tag sharing a prefix", "<abbr>", ""},
      {"other tag sharing b", "<button>", ""},
      {"tag name then newline", "<div\n>", ""},
      {"tag name then slash", "<br/>", ""},
      {"tag name at the end", "<html", ""},
      {"vertical tab is not blank", "\v<html>", ""},
      {"text before the tag", "x <html>", ""},
      {"byte-order mark before the tag", "\xEF\xBB\xBF<html>", "text/plain"},
  };
  for (const auto& [name, body, type] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(sniff_media_type(bytes(body)), type);
  }
}

// Specific signatures have to win over general ones that match too: "#!AMR" also begins like a
// shell script, and an e-book or office file is a ZIP archive as well. The content of an
// OpenDocument mimetype entry must match in full: the template's type begins with the text type,
// yet it stays application/zip. A folder word/ counts only beside [Content_Types].xml.
TEST(SniffMediaType, SignaturesByKind) {
  // Some literals are split after an escape. A hex escape takes in all hex digits that follow, so
  // "\x7FELF" would swallow the E, and "\0" joined to "00" would be read as the single octal
  // escape \000. Padding of 60 and 257 bytes puts the MOBI and tar marks where those formats have
  // them.
  const SniffCase cases[] = {
      // executables
      {"elf",
       "\x7F"
       "ELF\x02\x01\x01"s,
       "application/x-executable"},
      {"windows executable", "MZ\x90\0\x03\0"s, "application/vnd.microsoft.portable-executable"},
      {"mach-o", "\xCF\xFA\xED\xFE\x07\0\0\x01"s, "application/x-mach-binary"},
      {"webassembly", "\0asm\x01\0\0\0"s, "application/wasm"},
      // e-books
      {"epub", zip_entry("mimetype", "application/epub+zip") + zip_entry("META-INF/container.xml", "<x/>"),
       "application/epub+zip"},
      {"mobipocket", std::string(60, 'x') + "BOOKMOBI", "application/x-mobipocket-ebook"},
      // images
      {"jpeg", "\xFF\xD8\xFF\xE0\0\x10JFIF"s, "image/jpeg"},
      {"gif", "GIF89a\x01\0\x01\0"s, "image/gif"},
      {"webp", "RIFF\x24\0\0\0WEBPVP8 "s, "image/webp"},
      {"bitmap", "BM\x3A\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0"s, "image/bmp"},
      {"tiff", "II*\0\x08\0\0\0"s, "image/tiff"},
      {"avif", iso_media("avif"), "image/avif"},
      {"heic", iso_media("heic"), "image/heic"},
      {"photoshop", "8BPS\0\x01"s, "image/vnd.adobe.photoshop"},
      // video
      {"mp4", iso_media("isom"), "video/mp4"},
      {"quicktime", iso_media("qt  "), "video/quicktime"},
      {"webm", "\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\x82\x84webm"s, "video/webm"},
      {"matroska", "\x1A\x45\xDF\xA3\xA3\x42\x82\x88matroska"s, "video/x-matroska"},
      {"avi", "RIFF\x24\0\0\0AVI LIST"s, "video/x-msvideo"},
      {"mpeg", "\0\0\x01\xBA\x44"s, "video/mpeg"},
      // audio
      {"m4a", iso_media("M4A "), "audio/mp4"},
      {"mp3 with tag", "ID3\x04\0\0"s, "audio/mpeg"},
      {"mp3 frame", "\xFF\xFB\x90\x64"s, "audio/mpeg"},
      {"flac", "fLaC\0\0\0\x22"s, "audio/x-flac"},
      {"wave", "RIFF\x24\0\0\0WAVEfmt "s, "audio/x-wav"},
      {"ogg", "OggS\0\x02"s, "audio/ogg"},
      {"amr before shell script", "#!AMR\n", "audio/amr"},
      // fonts
      {"woff", "wOFF\0\x01\0\0"s, "font/woff"},
      {"woff2", "wOF2\0\x01\0\0"s, "font/woff2"},
      {"opentype", "OTTO\0\x0B"s, "font/otf"},
      // documents
      {"pdf", "%PDF-1.7\n", "application/pdf"},
      {"rtf", "{\\rtf1\\ansi", "application/rtf"},
      {"opendocument text",
       zip_entry("mimetype", "application/vnd.oasis.opendocument.text") + zip_entry("content.xml", "<x/>"),
       "application/vnd.oasis.opendocument.text"},
      {"opendocument template is no text document",
       zip_entry("mimetype", "application/vnd.oasis.opendocument.text-template"), "application/zip"},
      {"word document",
       zip_entry("[Content_Types].xml", "<Types/>") + zip_entry("_rels/.rels", "<R/>") +
           zip_entry("word/document.xml", "<w/>"),
       "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"spreadsheet", zip_entry("[Content_Types].xml", "<Types/>") + zip_entry("xl/workbook.xml", "<w/>"),
       "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"folder word/ without a package", zip_entry("word/notes.txt", "hi"), "application/zip"},
      {"compound file", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0"s, "application/x-ole-storage"},
      // archives
      {"zip", zip_entry("a.txt", "hello"), "application/zip"},
      {"tar",
       std::string(257, '\0') + "ustar\0"
                                "00"s,
       "application/x-tar"},
      {"rar", "Rar!\x1A\x07\x01\0"s, "application/vnd.rar"},
      {"7z", "7z\xBC\xAF\x27\x1C\0\x04"s, "application/x-7z-compressed"},
      {"debian package", "!<arch>\ndebian-binary   ", "application/vnd.debian.binary-package"},
      // compressed data
      {"gzip", "\x1F\x8B\x08\0\0\0"s, "application/gzip"},
      {"bzip2", "BZh91AY&SY", "application/x-bzip2"},
      {"xz",
       "\xFD"
       "7zXZ\0\0\x04"s,
       "application/x-xz"},
      {"zstd", "\x28\xB5\x2F\xFD\x24"s, "application/zstd"},
      // text
      {"xml", "<?xml version=\"1.0\"?><svg/>", "text/xml"},
      {"xml after blanks", "\n <?xml version=\"1.0\"?>", "text/xml"},
      {"shell script", "#!/bin/sh\necho hi\n", "text/x-shellscript"},
      {"utf-8 byte-order mark",
       "\xEF\xBB\xBF"
       "body{}",
       "text/plain"},
      {"utf-16 byte-order mark", "\xFF\xFE<\0h\0"s, "text/plain"},
  };
  for (const auto& [name, body, type] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(sniff_media_type(bytes(body)), type);
  }
}

// A short prefix is not enough: BM and BZh can also begin ordinary text, so more of the header has
// to fit. RIFF and ftyp only name a container, and the form or brand at bytes 8 to 11 decides;
// CDDA and zzzz are unknown. A signature longer than the body is a miss.
TEST(SniffMediaType, TextAndPartialSignaturesMatchNothing) {
  const SniffCase cases[] = {
      {"empty", "", ""},
      {"style sheet", "/* page */\nbody { margin: 0; }", ""},
      {"script", "/*! jQuery v3.7.0 */\n!function(e,t){}", ""},
      {"json array", "[{\"id\":\"1\"}]", ""},
      {"json object", "{\"key\":\"text\"}", ""},
      {"png cut short", "\x89PN", ""},
      {"truetype cut short", "\0\x01\0\0"s, ""},
      {"text starting BM", "BMW drives", ""},
      {"text starting BZh", "BZhello", ""},
      {"text starting ID", "ID card", ""},
      {"riff of another form", "RIFF\x24\0\0\0CDDA"s, ""},
      {"ftyp of an unknown brand", iso_media("zzzz"), ""},
      {"mpeg layer I frame is not mp3", "\xFF\xFF\x90\x64"s, ""},
  };
  for (const auto& [name, body, type] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(sniff_media_type(bytes(body)), type);
  }
}

// The last dot counts even when it is in a folder name: v1.2/notes gives "2/notes", which is
// unknown. Unknown and empty extensions give text/html, and that includes png and ttf, which are
// told by their signatures instead.
TEST(ExtensionMediaType, ByTheTextAfterTheLastDot) {
  struct Case {
    std::string_view path;
    std::string_view type;
  };
  const Case cases[] = {
      {"a.css", "text/css"},
      {"a.less", "text/css"},
      {"a.sass", "text/css"},
      {"a.styl", "text/css"},
      {"a.csv", "text/csv"},
      {"a.html", "text/html"},
      {"favicon.ico", "image/vnd.microsoft.icon"},
      {"js/main.js", "text/javascript"},
      {"a.mjs", "text/javascript"},
      {"json/history.json", "application/json"},
      {"a.jsonld", "application/ld+json"},
      {"a.mp4", "video/mp4"},
      {"a.bin", "application/octet-stream"},
      {"a.rtf", "application/rtf"},
      {"a.svg", "image/svg+xml"},
      {"a.txt", "text/plain"},
      {"images/background.png", "text/html"},
      {"fonts/CenturyGothic.ttf", "text/html"},
      {"archive.tar.gz", "text/html"},
      {"data.JSON", "text/html"},  // case-sensitive
      {"index.html.json", "application/json"},
      {"css", "text/css"},  // no dot: the whole path is read as the extension
      {"json", "application/json"},
      {"readme", "text/html"},
      {"v1.2/notes", "text/html"},
      {"trailing.", "text/html"},
      {"", "text/html"},
  };
  for (const auto& [path, type] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(extension_media_type(path), type);
  }
}

// A path ending in .svg settles the type whatever the body holds, so even PNG bytes go out as
// image/svg+xml; .SVG and .svgz do not count. Otherwise a signature wins over the extension,
// except text/plain: styles.css with a byte-order mark stays text/css. The extension decides last.
TEST(MediaType, SignatureFirstExceptForSvgThenExtension) {
  struct Case {
    std::string_view path;
    std::string body;
    std::string_view type;
  };
  const Case cases[] = {
      {"index.html", "<!DOCTYPE html><html>", "text/html"},
      {"images/game/local_chat.png", "<!DOCTYPE html><html>", "text/html"},
      {"data.json", "<p>not json</p>", "text/html"},  // the body's signature wins
      {"favicon.ico", "\0\0\x01\0\x01\0"s, "image/vnd.microsoft.icon"},
      {"fonts/CenturyGothic.ttf", "\0\x01\0\0\0\x0F"s, "application/font-sfnt"},
      {"images/list_bg.png", "\x89PNG\r\n\x1A\n"s, "image/png"},
      {"images/logo.svg", "<?xml version=\"1.0\"?><svg/>", "image/svg+xml"},
      {"images/missing.svg", "<!DOCTYPE html><html>", "image/svg+xml"},
      {"images/odd.svg", "\x89PNG\r\n\x1A\n"s, "image/svg+xml"},
      {"images/logo.SVG", "<?xml version=\"1.0\"?><svg/>", "text/xml"},
      {"images/logo.svgz", "\x1F\x8B\x08\0"s, "application/gzip"},
      {"styles.css",
       "\xEF\xBB\xBF"
       "body{}",
       "text/css"},  // "text/plain" from a signature falls through
      {"notes.txt", "plain words", "text/plain"},
      {"css/index.css", "body { color: red }", "text/css"},
      {"js/history.js", "function ShowHistory() {}", "text/javascript"},
      {"json/history.json", "[{\"id\":1}]", "application/json"},
      {"json/history.json", "", "application/json"},
      {"css", "<!DOCTYPE html><html>", "text/html"},
      {"css", "body{}", "text/css"},
  };
  for (const auto& [path, body, type] : cases) {
    SCOPED_TRACE(std::string(path) + " <- " + body.substr(0, 12));
    EXPECT_EQ(media_type(path, bytes(body)), type);
  }
}

}  // namespace
}  // namespace velmora
