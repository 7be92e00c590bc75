#!/bin/bash
# Formats the manual page with groff's warnings on; fails on any message. Usage: check_man_page.sh <page>
set -uo pipefail
page=$1
messages=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
status=$?
if [ $status != 0 ] || [ -n "$messages" ]; then
    echo "$messages"
    echo "groff: exit code $status on $page" >&2
    exit 1
fi
echo "$page: no groff messages"
