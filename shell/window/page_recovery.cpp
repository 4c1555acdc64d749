#include "window/page_recovery.h"

#include <cstdio>
#include <string>

#include "base/gobject_ref.h"
#include "window/reload_guard.h"

namespace velmora {

namespace {

struct Recovery {
  WebKitWebView* view;
  GtkInfoBar* bar;
  GtkLabel* text;
  ReloadGuard guard;
  std::string address;  // the page's address when its process ended
};

constexpr RecordKey<Recovery> kRecoveryKey{"velmora-recovery"};

PageEnd page_end(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return PageEnd::exceeded_memory;
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return PageEnd::ended_by_api;
    case WEBKIT_WEB_PROCESS_CRASHED:
      break;
  }
  return PageEnd::crashed;
}

// The address as the page last wrote it, whose fragment names the view. It
// is taken when the process ends: a view left alone afterwards moves on to
// a blank page.
void load_again(Recovery& recovery) {
  if (recovery.address.empty()) webkit_web_view_reload(recovery.view);
  else webkit_web_view_load_uri(recovery.view, recovery.address.c_str());
}

void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto& recovery = *static_cast<Recovery*>(data);
  const char* uri = webkit_web_view_get_uri(recovery.view);
  recovery.address = uri != nullptr ? uri : "";
  const std::string words = page_end_words(page_end(reason));
  const bool reload = recovery.guard.should_reload(ReloadGuard::Clock::now());
  std::fprintf(stderr, "velmora: the page's process ended (%s); %s\n", words.c_str(),
               reload ? "loading the page again" : "not loading it again by itself");
  if (reload) {
    load_again(recovery);
    return;
  }
  const std::string message = "The page stopped unexpectedly (" + words + ").";
  gtk_label_set_text(recovery.text, message.c_str());
  gtk_widget_show(GTK_WIDGET(recovery.bar));
}

void on_bar_response(GtkInfoBar* bar, int response, gpointer data) {
  if (response != GTK_RESPONSE_ACCEPT) return;
  auto& recovery = *static_cast<Recovery*>(data);
  gtk_widget_hide(GTK_WIDGET(bar));
  recovery.guard.reloaded(ReloadGuard::Clock::now());
  load_again(recovery);
}

}  // namespace

void add_recovering_view(GtkWindow* window, WebKitWebView* view) {
  auto* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  auto* bar = GTK_INFO_BAR(gtk_info_bar_new_with_buttons("Reload", GTK_RESPONSE_ACCEPT, nullptr));
  gtk_info_bar_set_message_type(bar, GTK_MESSAGE_ERROR);
  auto* text = GTK_LABEL(gtk_label_new(nullptr));
  gtk_label_set_xalign(text, 0.0f);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(bar)), GTK_WIDGET(text));
  gtk_widget_show(GTK_WIDGET(text));
  // Shown only when the page has stopped for good.
  gtk_widget_set_no_show_all(GTK_WIDGET(bar), TRUE);
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(bar), FALSE, FALSE, 0);
  // Bars that tell of work under way lie over the page without moving it.
  auto* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(view));
  gtk_box_pack_start(GTK_BOX(box), overlay, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);

  auto* recovery = attach_record(view, kRecoveryKey, Recovery{view, bar, text, {}, {}});
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_terminated), recovery);
  g_signal_connect(bar, "response", G_CALLBACK(on_bar_response), recovery);
}

}  // namespace velmora
