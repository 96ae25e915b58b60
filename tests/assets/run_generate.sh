#!/bin/sh
# Builds the asset tree for the checks. A generator failure must not stop the checks from running
# (they name what is missing), so the exit status and the output are kept in the tree and
# reported by the assets.generator test instead.
#   run_generate.sh GENERATE OUT
gen=$1
out=$2
mkdir -p "$out"
"$gen" "$out" > "$out/.generate.log" 2>&1
status=$?
cat "$out/.generate.log"
echo "$status" > "$out/.generate.status"
exit 0
