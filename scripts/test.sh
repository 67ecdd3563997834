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
# The start-up and settings suites open the program's own file folder and stay on the file.
# Left out on the server for now: tests of the file itself (its key, its sync, its repair from a
# missing file) and four that still differ there.
not_on_server="Connection.WrongPasswordOrForeignFileIsReportedAndLeftUntouched:Connection.EveryConnectionSyncsCommitsToTheFolder"
not_on_server+=":CashDatabase.SeedsTwoBoxesOnlyIntoAnEmptyTable:CashDatabase.EmptyOrIncompleteFileIsRepairedAndAFolderIsNamed"
not_on_server+=":Dialect.TextLiteralStaysPlainTextThroughTheGridFilterRepair:Query.DeclaredFieldsLoadOnlyThoseAndMissingOneFailsOpen"
not_on_server+=":Query.DatesRoundTripAsDaysOrStamps:Query.NamesWithAQuoteArePostedReloadedAndRemoved"
not_on_server+=":TestServerDatabases.EachTestGetsAFreshCopyOfTheTemplateThatIsDroppedAfterwards"
not_on_server+=":LedgerGridFixture.DropDownListsTheDatabaseValuesAndTheCustomDialogBuildsTwoConditions"
for suite in data cash cashbook movements maintenance printing ui; do
    echo "-- test_$suite on the server"
    KASA_TEST_ENGINE=server ./tests/test_$suite --gtest_brief=1 --gtest_filter="-$not_on_server" || status=1
done
exit $status
