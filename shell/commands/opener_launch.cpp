/*
 * Builds the argument vectors that open a link, without starting anything itself. A call that
 * names no program gets a list of fallbacks to try in order; a named program has to be in a fixed
 * list and gives a single plan.
 */
#include "commands/opener_launch.h"

#include <algorithm>

#include "base/ascii_case.h"

namespace velmora {

std::vector<ArgumentVector> default_handler_plans(std::string_view url, bool under_wsl) {
  const std::string target(url);
  std::vector<ArgumentVector> plans;
  if (under_wsl) plans.push_back({"wslview", target});
  plans.push_back({"xdg-open", target});
  plans.push_back({"gio", "open", target});
  plans.push_back({"gnome-open", target});
  plans.push_back({"kde-open", target});
  return plans;
}

const std::vector<std::string_view>& known_programs() {
  static const std::vector<std::string_view> programs = {
      // launchers
      "xdg-open", "gio", "gnome-open", "kde-open", "wslview",
      // browsers
      "firefox", "firefox-esr", "chromium", "chromium-browser", "google-chrome", "google-chrome-stable",
      "brave-browser", "microsoft-edge", "opera", "vivaldi", "epiphany", "konqueror", "falkon",
      // mail clients
      "thunderbird", "evolution", "kmail", "geary"};
  return programs;
}

// The name must equal a known entry exactly: "firefox" gives {"firefox", url}, while
// "/usr/bin/firefox" gives nothing. gio alone gets a subcommand before the URL.
std::optional<ArgumentVector> named_program_plan(std::string_view program, std::string_view url) {
  if (std::ranges::find(known_programs(), program) == known_programs().end()) return std::nullopt;
  if (program == "gio") return ArgumentVector{"gio", "open", std::string(url)};
  return ArgumentVector{std::string(program), std::string(url)};
}

bool release_mentions_wsl(std::string_view osrelease) {
  // Lower-casing first lets "Microsoft" and "WSL2" match the lower-case words below.
  const std::string lower = ascii_lower(osrelease);
  return lower.find("microsoft") != std::string::npos || lower.find("wsl") != std::string::npos;
}

}  // namespace velmora
