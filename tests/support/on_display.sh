#!/bin/bash
# Runs a command on an X display of its own: on_display.sh <WxHxD> <command> [arguments...]
set -u
screen=$1
shift
source "$(dirname "$0")/e2e.sh"
e2e_display "$screen"
"$@"
