#!/usr/bin/env bash
# The layer check on small trees: one that keeps the rules passes, and each
# planted bad include fails it, naming the file and line.
set -uo pipefail
check="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# A tree that keeps every rule.
plant_good() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"/{platform/linux,platform/fakes,records,state,memory,replies/detail,commands,chat,companion,setup,tests/replies}
  cd "$work/tree"
  printf '#include <string>\n' >platform/services.h
  printf '#include "platform/services.h"\n' >platform/screen.cpp
  printf '#include <curses.h>\n#include "platform/services.h"\n' >platform/linux/linux.h
  printf '#include "platform/linux/linux.h"\n' >platform/linux/terminal.cpp
  printf '#include "platform/services.h"\n' >platform/fakes/fakes.h
  printf '#include "platform/fakes/fakes.h"\n' >platform/fakes/fakes.cpp
  printf '#include "chat/chat.h"\n#include "platform/linux/linux.h"\n' >chat/main.cpp
  printf '#include "platform/linux/linux.h"\n' >setup/main.cpp
  printf '#include "platform/services.h"\n' >records/records.h
  printf '#include "records/records.h"\n' >state/chat_state.h
  printf '#include "state/chat_state.h"\n#include "platform/services.h"\n' >memory/loaders.cpp
  printf '#include "memory/memory.h"\n' >replies/detail/families.h
  printf '#include "replies/detail/families.h"\n' >replies/rules.cpp
  printf '#include "replies/reply_engine.h"\n#include "local.h"\n' >commands/commands.cpp
  printf '#include "commands/commands.h"\n#include "memory/memory.h"\n' >chat/chat_main.cpp
  printf '#include "records/records.h"\n#include "companion/screens.h"\n' >companion/about_screen.cpp
  printf '#include "records/records.h"\n' >setup/setup.cpp
  printf '#include "chat/chat.h"\n#include "replies/detail/families.h"\n#include "platform/fakes/fakes.h"\n' >tests/replies/reply_fixture.h
  mkdir -p tests/platform bench
  printf '#include "platform/linux/linux.h"\n#include "platform/fakes/fakes.h"\n' >tests/platform/files_test.cpp
  printf '#include "platform/fakes/fakes.h"\n' >bench/reply_bench.cpp
  cd - >/dev/null
}

expect() {
  local want=$1 what=$2 out rc
  out=$("$check" "$work/tree" 2>&1)
  rc=$?
  if [ "$want" = pass ] && [ "$rc" -ne 0 ]; then
    echo "FAIL: $what: the check refused a good tree:"; echo "$out"; status=1
  elif [ "$want" != pass ] && { [ "$rc" -eq 0 ] || ! grep -qF "$want" <<<"$out"; }; then
    echo "FAIL: $what: expected a refusal naming '$want', got (rc $rc):"; echo "$out"; status=1
  fi
}

plant_good
expect pass "the good tree"

# Each case: a file and the include planted at its end, the file's line.
cases=(
  "replies/rules.cpp|commands/commands.h|replies/rules.cpp:2:"
  "memory/loaders.cpp|chat/chat.h|memory/loaders.cpp:3:"
  "state/chat_state.h|memory/memory.h|state/chat_state.h:2:"
  "platform/services.h|records/records.h|platform/services.h:2:"
  "records/records.h|state/chat_state.h|records/records.h:2:"
  "companion/about_screen.cpp|state/chat_state.h|companion/about_screen.cpp:3:"
  "setup/setup.cpp|memory/memory.h|setup/setup.cpp:2:"
  "chat/chat_main.cpp|replies/detail/families.h|chat/chat_main.cpp:3:"
  "tests/replies/reply_fixture.h|commands/detail/table.h|tests/replies/reply_fixture.h:4:"
  "platform/services.h|platform/linux/linux.h|platform/services.h:2:"
  "platform/screen.cpp|platform/fakes/fakes.h|platform/screen.cpp:2:"
  "platform/fakes/fakes.cpp|platform/linux/linux.h|platform/fakes/fakes.cpp:2:"
  "platform/linux/terminal.cpp|platform/fakes/fakes.h|platform/linux/terminal.cpp:2:"
  "platform/linux/terminal.cpp|records/records.h|platform/linux/terminal.cpp:2:"
  "chat/chat_main.cpp|platform/linux/linux.h|chat/chat_main.cpp:3:"
  "chat/main.cpp|platform/fakes/fakes.h|chat/main.cpp:3:"
  "commands/commands.cpp|platform/linux/linux.h|commands/commands.cpp:3:"
  "companion/about_screen.cpp|platform/fakes/fakes.h|companion/about_screen.cpp:3:"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file header where <<<"$c"
  plant_good
  printf '#include "%s"\n' "$header" >>"$work/tree/$file"
  expect "$where" "$header in $file"
done

# The terminal's libraries belong to the real terminal alone, however they
# are spelt.
for planted in "platform/screen.cpp|curses.h" "state/chat_state.h|ncursesw/curses.h" "chat/main.cpp|term.h"; do
  IFS='|' read -r file header <<<"$planted"
  plant_good
  printf '#include <%s>\n' "$header" >>"$work/tree/$file"
  expect "$file:" "<$header> in $file"
done

# Spaces inside the directive do not hide it.
plant_good
printf '  #  include   "chat/chat.h"\n' >>"$work/tree/replies/rules.cpp"
expect "replies/rules.cpp:2:" "a spaced directive"

[ "$status" -eq 0 ] && echo "check-layers: all cases as expected"
exit $status
