#!/bin/sh
# FieldToInt32 alone on typical offset and size texts: time per call.
set -e
build=$(cd "${1:-build}" && pwd)
"$build/bench/numeric_field_bench" "${BENCH_ROUNDS:-7}"
