#!/usr/bin/env bash
# Builds the program with its tests and runs every test: once on the embedded file, then once
# more on a throw-away PostgreSQL server of its own (stopped and removed whatever happens).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" -DKASA_BUILD_TESTS=ON
cd "$ROOT/build"

server_env="$(bash "$ROOT/scripts/pg-test-server.sh" start)"
eval "$server_env"
unset server_env
trap 'bash "$ROOT/scripts/pg-test-server.sh" stop "$KASA_TEST_PGDIR"' EXIT

status=0
ctest --output-on-failure -j"$(nproc)" || status=1
echo "== The book's suites again on the shared-server engine =="
# The settings suite is about the file's own key and the settings file; it stays on the file.
# Tests of the file itself skip on the server, saying why.
for suite in data engines book cash cashbook movements maintenance printing ui app; do
    echo "-- test_$suite on the server"
    KASA_TEST_ENGINE=server ./tests/test_$suite --gtest_brief=1 || status=1
done
exit $status
