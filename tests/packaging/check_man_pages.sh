#!/usr/bin/env bash
# Fails when groff has anything to say about a manual page: every warning
# (-ww) of the man(7) macros is a fault in the page. Every page has a
# REPORTING BUGS section, which the about screen points to.
set -uo pipefail
status=0
for page in "$@"; do
  report=$(groff -man -ww -z "$page" 2>&1)
  if [ -n "$report" ]; then
    echo "$page:"
    echo "$report"
    status=1
  fi
  if ! grep -qx '\.SH REPORTING BUGS' "$page"; then
    echo "$page: no REPORTING BUGS section"
    status=1
  fi
done
exit $status
