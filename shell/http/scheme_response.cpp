/*
 * Converts between WebKit's scheme requests and the plain HTTP records. On the way in,
 * read_scheme_request() checks the URL, method and headers before it reads the body, and the first
 * failure ends the reading with a fault that finish_unreadable() turns into a GLib error. On the
 * way out, finish_with_response() wraps the body in a stream and copies status and headers into
 * WebKit's answer.
 */
#include "http/scheme_response.h"

#include <algorithm>
#include <memory>

namespace velmora {

namespace {

bool is_visible_ascii(std::string_view text) {
  // Bytes from 0x80 up fail whether char is signed (negative, so below 0x20) or unsigned (not
  // below 0x7f).
  return std::ranges::all_of(text, [](char c) { return c == '\t' || (c >= 0x20 && c < 0x7f); });
}

// An HTTP token: what a method or a header name may hold.
bool is_token(std::string_view text) {
  constexpr std::string_view kSeparators = "()<>@,;:\\\"/[]?={} \t";
  return !text.empty() && std::ranges::all_of(text, [&](char c) {
    return c > 0x20 && c < 0x7f && kSeparators.find(c) == std::string_view::npos;
  });
}

bool is_header_value(std::string_view text) {
  return std::ranges::none_of(text, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// The sink owns its buffer, so the bytes are copied out before it is released. A null stream gives
// an empty body.
Bytes read_all(GInputStream* stream) {
  Bytes body;
  if (stream == nullptr) return body;
  g_autoptr(GOutputStream) sink = g_memory_output_stream_new_resizable();
  if (g_output_stream_splice(sink, stream, G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE, nullptr, nullptr) < 0) return body;
  auto* memory = G_MEMORY_OUTPUT_STREAM(sink);
  const auto* data = static_cast<const std::uint8_t*>(g_memory_output_stream_get_data(memory));
  body.assign(data, data + g_memory_output_stream_get_data_size(memory));
  return body;
}

GBytes* bytes_taking(Bytes&& body) {
  // Moving the vector to the heap keeps its buffer alive after the caller returns; GLib deletes it
  // with the last reference to the bytes.
  auto* owned = new Bytes(std::move(body));
  return g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer data) { delete static_cast<Bytes*>(data); }, owned);
}

}  // namespace

Result<HttpRequest, RequestFault> read_scheme_request(WebKitURISchemeRequest* request, bool with_body) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (uri == nullptr) return RequestFault::no_uri;
  if (!g_uri_is_valid(uri, G_URI_FLAGS_ENCODED, nullptr)) return RequestFault::malformed;
  HttpRequest out;
  out.url = uri;
  // Without a method from WebKit the record keeps its default, GET.
  if (const char* method = webkit_uri_scheme_request_get_http_method(request)) out.method = method;
  if (!is_token(out.method)) return RequestFault::malformed;

  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value)) {
      if (!is_token(name) || !is_header_value(value)) return RequestFault::malformed;
      out.headers.emplace_back(name, value);
    }
  }
  if (with_body) {
    g_autoptr(GInputStream) body = webkit_uri_scheme_request_get_http_body(request);
    out.body = read_all(body);
  }
  return out;
}

void finish_unreadable(WebKitURISchemeRequest* request, RequestFault fault) {
  g_autoptr(GError) error =
      fault == RequestFault::no_uri
          ? g_error_new_literal(G_FILE_ERROR, 0, "Could not get uri.")
          : g_error_new_literal(G_URI_ERROR, 0, "Internal server error: could not create request.");
  webkit_uri_scheme_request_finish_error(request, error);
}

void finish_with_response(WebKitURISchemeRequest* request, HttpResponse response) {
  // Taken before the move below, which empties the body.
  const auto length = static_cast<gint64>(response.body.size());
  g_autoptr(GBytes) bytes = bytes_taking(std::move(response.body));
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
  g_autoptr(WebKitURISchemeResponse) answer = webkit_uri_scheme_response_new(stream, length);
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status), nullptr);

  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) {
    // The exact comparison relies on the lower-case names that HttpResponse asks for.
    if (name == "content-type" && is_visible_ascii(value))
      webkit_uri_scheme_response_set_content_type(answer, value.c_str());
    // A value with bytes outside visible ASCII goes out as an empty string, so the header itself
    // is still present.
    soup_message_headers_append(headers, name.c_str(), is_visible_ascii(value) ? value.c_str() : "");
  }
  webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, answer);
}

}  // namespace velmora
