#!/usr/bin/env bash
# scripts/check-includes against small trees: each case is one file and one
# include, and the line the checker must print for it (none when allowed).
#   check_includes_test.sh CHECKER
set -euo pipefail
checker=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# file | include | the line expected, ROOT standing for the tree
cases=(
  'commands/open.cpp|bridge/dispatcher.h|'
  'app/main.cpp|assets/scheme.h|'
  'bridge/page.cpp|commands/app.h|ROOT/bridge/page.cpp includes commands/app.h: bridge may not include commands'
  'bridge/page.h|app/context.h|ROOT/bridge/page.h includes app/context.h: bridge may not include app'
  'assets/scheme.cpp|bridge/reply.h|ROOT/assets/scheme.cpp includes bridge/reply.h: assets may not include bridge'
  'bridge/reply.cpp|assets/table.h|ROOT/bridge/reply.cpp includes assets/table.h: bridge may not include assets'
  'commands/app.h|app/identity.h|ROOT/commands/app.h includes app/identity.h: commands may not include app'
  'http/types.h.in|assets/table.h|ROOT/http/types.h.in includes assets/table.h: http may not include assets'
  'base/result.h|http/types.h|ROOT/base/result.h includes http/types.h: base may not include http'
  'http/types.cpp|types.h|ROOT/http/types.cpp includes types.h: it names no folder of the direction'
  'tools/pack.cpp|base/result.h|ROOT/tools/pack.cpp: tools is no folder of the direction'
)

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs the checker on the tree under $1; sets `output` and `status`.
check() {
  status=0
  output=$("$checker" "$1") || status=$?
}

n=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$entry"
  n=$((n + 1))
  root="$scratch/tree$n"
  mkdir -p "$root/$(dirname "$file")" "$root/base"
  printf '#pragma once\n' >"$root/base/result.h"
  printf '#include <string>\n  #  include "%s"  // why\n' "$include" >>"$root/$file"
  check "$root"
  if [[ -z $expected ]]; then
    [[ $status == 0 ]] || fail "$file including $include: status $status, $output"
    [[ $output == "check-includes: 1 includes in 2 files under $root/, none against the direction" ]] ||
      fail "$file including $include: $output"
  else
    want=${expected//ROOT/$root}
    [[ $status == 1 ]] || fail "$file including $include: status $status"
    [[ $(head -n 1 <<<"$output") == "$want" ]] || fail "$file including $include: got '$output', want '$want'"
    [[ $(wc -l <<<"$output") == 2 ]] || fail "$file including $include: more than one finding: $output"
  fi
done

# Two folders that include each other: both includes that go up, and the cycle.
root="$scratch/cycle"
mkdir -p "$root/bridge" "$root/commands" "$root/app"
printf '#include "commands/events.h"\n' >"$root/bridge/page.cpp"
printf '#include "bridge/page.h"\n#include "app/context.h"\n' >"$root/commands/events.cpp"
printf '#include "bridge/page.h"\n' >"$root/app/context.h"
check "$root"
[[ $status == 1 ]] || fail "cycle: status $status"
grep -qxF "$root/bridge/page.cpp includes commands/events.h: bridge may not include commands" <<<"$output" ||
  fail "cycle: bridge's include not named: $output"
grep -qxF "$root/commands/events.cpp includes app/context.h: commands may not include app" <<<"$output" ||
  fail "cycle: commands' include not named: $output"
grep -qE '^cycle between folders: (bridge -> commands -> bridge|commands -> bridge -> commands)$' <<<"$output" ||
  fail "cycle: bridge and commands not reported: $output"
grep -qE '^cycle between folders: (app -> bridge -> commands|bridge -> commands -> app|commands -> app -> bridge) -> ' \
  <<<"$output" || fail "cycle: app, commands and bridge not reported: $output"

if ((failures)); then
  echo "$failures of $((n + 1)) cases failed"
  exit 1
fi
echo "all $((n + 1)) cases pass"
