#!/usr/bin/env bash
# Fails when groff has anything to say about a manual page: every warning
# (-ww) of the man(7) macros is a fault in the page.
set -uo pipefail
status=0
for page in "$@"; do
  report=$(groff -man -ww -z "$page" 2>&1)
  if [ -n "$report" ]; then
    echo "$page:"
    echo "$report"
    status=1
  fi
done
exit $status
