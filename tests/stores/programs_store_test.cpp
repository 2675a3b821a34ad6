// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>

#include "diagnostics/date_time.h"
#include "fixtures/qstring_print.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/sqlite_probe.h"
#include "fixtures/temp_dir.h"
#include "stores/program_rows.h"
#include "stores/working_database.h"

namespace tidora::stores {
namespace {

// The working database open, as the program list finds it.
class ProgramsStore : public ::testing::Test {
protected:
    // Each test starts with the module connected to a database file in the fixture's own temporary
    // folder. A failed connect stops the test before any step runs.
    void SetUp() override {
        ASSERT_TRUE(dm.connectToSQLite(1, QString::fromStdString(path()), false));
    }

    std::string path() const { return dir / "tidora.wcd"; }
    // The count goes through a separate connection, so it shows what reached the file, not what
    // the module holds. The default condition "1" is true for every row. A failed query yields -1,
    // which no expected count matches, so a dropped table shows up as a failure.
    long long storedCount(const std::string& where = "1") const {
        return testing::queryOwnConnection(path(), "select count(*) from Programs_T where " + where)
            .value_or(-1);
    }

    // Every field is derived from the name, so rows stay distinguishable. The search test uses
    // "Publisher of <name>" to tell which row was found. iSize 1536 fits Size "1,50 Mb", since 1.5
    // × 1024 = 1536.
    static TProgram program(const QString& name, const QString& version = QString()) {
        TProgram rec;
        rec.PrgName = name;
        rec.PrgVersion = version;
        rec.Publisher = QStringLiteral("Publisher of ") + name;
        rec.Command = QStringLiteral("C:\\Program Files\\%1\\uninstall.exe /S").arg(name);
        rec.Size = QStringLiteral("1,50 Mb");
        rec.iSize = 1536;
        // The date is kept as a day count; the round-trip test turns it back with dateTimeFromDays
        // and expects the same second.
        rec.InstallDate =
            diagnostics::daysFromDateTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
        rec.prgIconSign = 1;
        rec.prgSysComponent = 0;
        rec.IconStreamRef = QByteArray("\x89PNG icon of ") + name.toUtf8();
        return rec;
    }

    // The record is taken by value, and the copy that un_AddProgram filled in (dResult, Id) is
    // returned. Callers can therefore learn the row's Id without their own record changing. EXPECT
    // rather than ASSERT lets the test go on after a failed store.
    TProgram store(TProgram rec) {
        dm.un_AddProgram(rec);
        EXPECT_TRUE(rec.dResult) << rec.PrgName.toStdString();
        return rec;
    }

    // The stored row of a name, read back through the module.
    TProgram fetch(const QString& name, const QString& version = QString()) {
        // Only name and version are set, so the lookup can go by nothing else; the version
        // defaults to empty.
        TProgram rec;
        rec.PrgName = name;
        rec.PrgVersion = version;
        // un_GetProgram fills the record in place. Id stays 0 when no row matches, which the
        // deletion checks below rely on.
        dm.un_GetProgram(rec);
        return rec;
    }

    // Writes a row past un_AddProgram. The module's icon cache gets no entry for it, and the
    // install date can be any text, even one that does not parse.
    void insertWithoutModule(const QString& name, const QString& installDate) {
        ConnectionLock lock = dm.LockConnection();
        // stmt is declared after lock, so C++ destroys the statement first, while the connection
        // is still locked.
        SqliteStatement stmt = lock.db().prepare(QStringLiteral(
            "insert into Programs_T(ProgName, ProgVersion, ProgInstallDate, ProgSelect) "
            "values (:ProgName, '', :ProgInstallDate, 0)"));
        stmt.bindText(":ProgName", name);
        stmt.bindText(":ProgInstallDate", installDate);
        stmt.step();
    }

    testing::TempDir dir;
    testing::RecordingDialogs dialogs;
    TBasedata_DM dm{dialogs};
};

TEST_F(ProgramsStore, AStoredProgramReadsBackFieldForField) {
    const TProgram stored = store(program(QStringLiteral("Editor"), QStringLiteral("2.1")));
    TProgram read = fetch(QStringLiteral("Editor"), QStringLiteral("2.1"));
    // A positive Id shows that a row was found; an empty record keeps Id 0.
    EXPECT_GT(read.Id, 0);
    EXPECT_EQ(read.PrgName, stored.PrgName);
    EXPECT_EQ(read.Publisher, stored.Publisher);
    EXPECT_EQ(read.Size, stored.Size);
    EXPECT_EQ(read.iSize, 1536);
    EXPECT_EQ(read.PrgVersion, stored.PrgVersion);
    EXPECT_EQ(read.Command, stored.Command);
    // Day count to text and back loses nothing down to the second.
    EXPECT_EQ(diagnostics::dateTimeFromDays(read.InstallDate),
              QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(read.prgIconSign, 1);
    // A newly stored program starts unselected.
    EXPECT_FALSE(read.dSelect);
    // Reading leaves the icon fields to the caller.
    EXPECT_TRUE(read.IconStreamRef.isEmpty());

    // Only the Id is set here, so this checks that the lookup also works by Id with no name given.
    TProgram byId;
    byId.Id = read.Id;
    dm.un_GetProgram(byId);
    EXPECT_EQ(byId.PrgName, QStringLiteral("Editor"));
    // Reading back left IconStreamRef empty, yet the ProgIco column holds as many bytes as were
    // stored.
    EXPECT_EQ(testing::queryOwnConnection(path(), "select length(ProgIco) from Programs_T"),
              stored.IconStreamRef.size());
}

TEST_F(ProgramsStore, AnInstallDateThatDoesNotParseReadsAsZero) {
    // "someday" can only get into the table through the direct insert, since the module writes
    // dates from a day count.
    insertWithoutModule(QStringLiteral("Dateless"), QStringLiteral("someday"));
    EXPECT_EQ(fetch(QStringLiteral("Dateless")).InstallDate, 0.0);
    // Zero survives the conversion to text and back, so a failed parse and a zero date read the
    // same.
    EXPECT_EQ(InstallDateFromText(InstallDateToText(0)), 0.0);
}

TEST_F(ProgramsStore, NamesWithQuotesAndWildcardsAreFoundUpdatedAndDeleted) {
    // The names carry a quote, the LIKE wildcards % and _, a backslash, and text that would end
    // the SQL statement if it were pasted into it.
    const char* const names[] = {
        "O'Reilly Reader", "100% Fresh", "my_app", "back\\slash", "x'); DROP TABLE Programs_T; --",
    };
    // Look-alikes that a wildcard or a broken quote would hit instead.
    store(program(QStringLiteral("100X Fresh")));
    // "100X Fresh" would match "100% Fresh", and "myXapp" would match "my_app", if those
    // characters were read as wildcards.
    store(program(QStringLiteral("myXapp")));
    for (const char* raw : names) {
        const QString name = QString::fromUtf8(raw);
        SCOPED_TRACE(raw);
        // The version carries a quote as well, so both lookup keys are exercised.
        store(program(name, QStringLiteral("1'0")));
        TProgram found = fetch(name, QStringLiteral("1'0"));
        ASSERT_GT(found.Id, 0);

        // The same name and version a second time is an update, which the equal Id below confirms.
        TProgram changed = program(name, QStringLiteral("1'0"));
        changed.Publisher = QStringLiteral("New 'publisher'");
        store(changed);
        const TProgram updated = fetch(name, QStringLiteral("1'0"));
        EXPECT_EQ(updated.Id, found.Id);
        EXPECT_EQ(updated.Publisher, QStringLiteral("New 'publisher'"));

        TProgram gone;
        gone.PrgName = name;
        // The delete is given the name alone, with an empty version and Id 0.
        dm.un_DeleteProgram(gone);
        EXPECT_EQ(fetch(name).Id, 0);
    }
    // Only the two look-alikes remain. No update or delete reached them through a wildcard, and
    // the table survived the statement-ending name.
    EXPECT_EQ(storedCount(), 2);
}

TEST_F(ProgramsStore, SameNameAndVersionUpdatesAndAnotherVersionInserts) {
    store(program(QStringLiteral("Viewer"), QStringLiteral("1.0")));
    const int32_t first = fetch(QStringLiteral("Viewer"), QStringLiteral("1.0")).Id;
    TProgram again = program(QStringLiteral("Viewer"), QStringLiteral("1.0"));
    // -1 marks the updated row, so the read-back below can tell the update happened.
    again.iSize = -1;
    // The caller learns which row holds the program, inserted or updated.
    EXPECT_EQ(store(again).Id, first);
    // Still one row: the second store with the same name and version did not insert.
    EXPECT_EQ(storedCount(), 1);
    const TProgram updated = fetch(QStringLiteral("Viewer"), QStringLiteral("1.0"));
    EXPECT_EQ(updated.Id, first);
    EXPECT_EQ(updated.iSize, -1);

    // A different version of the same name gets a row of its own with a new Id.
    const int32_t second = store(program(QStringLiteral("Viewer"), QStringLiteral("2.0"))).Id;
    EXPECT_EQ(storedCount(), 2);
    EXPECT_EQ(fetch(QStringLiteral("Viewer"), QStringLiteral("2.0")).Id, second);
    EXPECT_NE(second, first);

    // Without a version the name alone picks the row to update.
    store(program(QStringLiteral("Viewer")));
    // The versionless store updated one of the two Viewer rows rather than adding a third.
    EXPECT_EQ(storedCount(), 2);
    // That update also replaced the row's version with the empty one, so exactly one row now has
    // an empty version.
    EXPECT_EQ(storedCount("ProgVersion = ''"), 1);
}

TEST_F(ProgramsStore, IconCacheFollowsInsertsAndOnlyRefreshesOnUpdate) {
    const TProgram editor = store(program(QStringLiteral("Editor")));
    const int32_t editorId = fetch(QStringLiteral("Editor")).Id;
    QByteArray icon;
    // The cache entry made by the insert is read by row Id and holds the icon bytes that were
    // stored.
    ASSERT_TRUE(dm.GetProgIcoBlobData(editorId, icon));
    EXPECT_EQ(icon, editor.IconStreamRef);

    // The copy handed out stays as it was when the cache entry is replaced.
    TProgram newIcon = program(QStringLiteral("Editor"));
    // The same name and empty version make this store an update of Editor with a new icon.
    newIcon.IconStreamRef = QByteArray("\x89PNG new");
    store(newIcon);
    // The array filled earlier keeps its old bytes, so the caller's copy does not follow the
    // cache.
    EXPECT_EQ(icon, editor.IconStreamRef);
    // Fetching again returns the new bytes, so an update refreshes an entry that already exists.
    ASSERT_TRUE(dm.GetProgIcoBlobData(editorId, icon));
    EXPECT_EQ(icon, QByteArray("\x89PNG new"));

    // An insert always makes an entry, an icon or not.
    TProgram plain = program(QStringLiteral("Plain"));
    // No icon at all: the cache still gets an entry, and the column is written as NULL rather than
    // as an empty blob.
    plain.IconStreamRef.clear();
    store(plain);
    ASSERT_TRUE(dm.GetProgIcoBlobData(fetch(QStringLiteral("Plain")).Id, icon));
    EXPECT_TRUE(icon.isEmpty());
    EXPECT_EQ(storedCount("ProgIco is null"), 1);

    // An update of a row the cache never saw adds nothing.
    insertWithoutModule(QStringLiteral("Foreign"), QString());
    // This row exists only in the table; the module's cache has never seen its Id.
    const int32_t foreignId = fetch(QStringLiteral("Foreign")).Id;
    // Same name and empty version, so this is an update of the foreign row, as the unchanged Id
    // confirms.
    store(program(QStringLiteral("Foreign")));
    EXPECT_EQ(fetch(QStringLiteral("Foreign")).Id, foreignId);
    // The output is set beforehand so that the test can see a miss clears it.
    icon = QByteArray("stale");
    EXPECT_FALSE(dm.GetProgIcoBlobData(foreignId, icon));
    EXPECT_TRUE(icon.isEmpty());
    // Ids that no row can have, zero and negative, also report a miss.
    EXPECT_FALSE(dm.GetProgIcoBlobData(0, icon));
    EXPECT_FALSE(dm.GetProgIcoBlobData(-3, icon));

    // A delete by Id alone, with no name, also drops the row's cache entry.
    TProgram byId;
    byId.Id = editorId;
    dm.un_DeleteProgram(byId);
    EXPECT_FALSE(dm.GetProgIcoBlobData(editorId, icon));

    // Clearing empties the table and the icon cache together.
    dm.un_ClearData();
    EXPECT_EQ(storedCount(), 0);
    EXPECT_FALSE(dm.GetProgIcoBlobData(fetch(QStringLiteral("Plain")).Id, icon));
}

TEST_F(ProgramsStore, SearchMatchesListedFieldsAndTakesFragmentsLiterally) {
    // The look-alike comes first, so that a fragment taken as a pattern would find it.
    TProgram lookalike = program(QStringLiteral("Lookalike"));
    // This command contains "100X" and "myXapp", which a fragment taken as a LIKE pattern would
    // match.
    lookalike.Command = QStringLiteral("C:\\100X\\myXapp\\unins000.exe");
    store(lookalike);
    TProgram percent = program(QStringLiteral("Percent"));
    percent.Command = QStringLiteral("C:\\100%\\unins000.exe");
    store(percent);
    TProgram underscore = program(QStringLiteral("Underscore"));
    underscore.Command = QStringLiteral("C:\\my_app\\unins000.exe");
    // Only this row has icon sign 0, so the cases that filter on ProgIcoSign can tell it apart.
    underscore.prgIconSign = 0;
    store(underscore);

    // fields is a comma-separated list of column names, and command is a comma-separated list of
    // fragments. "C:\\,unins000,my_app" finds Underscore, but "100%,my_app" finds nothing, because
    // no single row holds both. So every fragment must occur in the same row.
    struct Case {
        const char* fields;
        const char* command;
        const char* name;
        int32_t iconSign;
        const char* found;  // nullptr: nothing matches
    };
    // The last case lists field names with spaces and an unknown name: spaces are dropped and the
    // unknown name is skipped. Icon sign 5 plays no part because ProgIcoSign is not listed, and
    // "myXapp" finds Lookalike only literally.
    const Case cases[] = {
        {"ProgCmd", "100%", "", 0, "Percent"},
        {"ProgCmd", "my_app", "", 0, "Underscore"},
        {"ProgCmd", "C:\\,unins000,my_app", "", 0, "Underscore"},
        {"ProgCmd", "100%,my_app", "", 0, nullptr},
        {"ProgCmd", "%", "", 0, "Percent"},
        {"ProgCmd", "\\100%\\", "", 0, "Percent"},
        {"ProgName", "", "Lookalike", 0, "Lookalike"},
        {"ProgIcoSign,ProgName", "", "Underscore", 0, "Underscore"},
        {"ProgIcoSign,ProgName", "", "Underscore", 1, nullptr},
        {"ProgName, Unknown ,ProgCmd", "myXapp", "Lookalike", 5, "Lookalike"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " / " + c.command + " / " + c.name);
        TProgram request;
        // Operation 10 marks the record as a search request; the next test shows that another
        // value leaves it untouched.
        request.dOperation = 10;
        request.Command = QString::fromUtf8(c.command);
        request.PrgName = QString::fromUtf8(c.name);
        request.prgIconSign = c.iconSign;
        // A value that no row holds, set so that a miss can be seen to clear it.
        request.Publisher = QStringLiteral("left over");
        dm.un_FindFirstProgram(QString::fromUtf8(c.fields), request);
        // On a miss, Id becomes -1, the text fields are emptied and the operation is reset to 0.
        if (c.found == nullptr) {
            EXPECT_EQ(request.Id, -1);
            EXPECT_EQ(request.PrgName, QString());
            EXPECT_EQ(request.Publisher, QString());
            EXPECT_EQ(request.dOperation, 0);
        } else {
            // On a hit, the record is filled from the first matching row, publisher included.
            EXPECT_GT(request.Id, 0);
            EXPECT_EQ(request.PrgName, QString::fromUtf8(c.found));
            EXPECT_EQ(request.Publisher, QStringLiteral("Publisher of ") + c.found);
        }
    }
}

TEST_F(ProgramsStore, ARecordThatIsNoSearchRequestIsLeftAlone) {
    store(program(QStringLiteral("Editor")));
    // Three records that are not requests: "ProgName" sent with operation 3, and an unknown or
    // empty field list sent with operation 10.
    for (const char* fields : {"ProgName", "Unknown", ""}) {
        SCOPED_TRACE(fields);
        TProgram request = program(QStringLiteral("Editor"));
        request.dOperation = std::string_view(fields) == "ProgName" ? 3 : 10;
        // 77 matches no row, so any lookup would have changed it.
        request.Id = 77;
        dm.un_FindFirstProgram(QString::fromUtf8(fields), request);
        EXPECT_EQ(request.Id, 77);
        EXPECT_EQ(request.PrgName, QStringLiteral("Editor"));
        EXPECT_EQ(request.Command, program(QStringLiteral("Editor")).Command);
        EXPECT_EQ(request.IconStreamRef, program(QStringLiteral("Editor")).IconStreamRef);
    }
}

TEST_F(ProgramsStore, ProgramsViewOpensOnceAndWritesOnlyTheSelectionBack) {
    int opened = 0;
    // The callback counts how often the table is opened. Calling ProgramsView from inside it
    // checks that the module is not waiting on its own lock.
    dm.d_UninstallParameters.onOpenTable = [&] {
        ++opened;
        // Called without the lock held by the caller: reading the module from here is fine.
        EXPECT_TRUE(dm.ProgramsView().open);
    };
    store(program(QStringLiteral("Alpha")));
    store(program(QStringLiteral("Beta")));
    // Nothing is selected yet, so the count is 0.
    EXPECT_EQ(dm.un_GetSelectUninstallCount(), 0);
    // The first refresh runs through the callback the module placed in its parameters, and it
    // opens the table.
    dm.d_UninstallParameters.onRefreshTable();
    EXPECT_EQ(opened, 1);
    ProgramsSnapshot view = dm.ProgramsView();
    ASSERT_EQ(view.rows.size(), 2u);
    // A freshly opened view starts on its first row.
    EXPECT_EQ(view.currentRow, 0);
    EXPECT_EQ(view.rows[1].ProgName, QStringLiteral("Beta"));

    store(program(QStringLiteral("Gamma")));
    // Refreshing an open view re-reads the rows without calling onOpenTable again.
    dm.un_RefreshTable();
    EXPECT_EQ(opened, 1);
    view = dm.ProgramsView();
    ASSERT_EQ(view.rows.size(), 3u);
    // After this refresh the current row is 2, the last of the three rows.
    EXPECT_EQ(view.currentRow, 2);

    const int64_t beta = view.rows[1].ProgID;
    const ProgramRow before = view.rows[1];
    EXPECT_EQ(dm.un_GetSelectUninstallCount(), 0);
    // The selection is written to the file: un_GetProgram sees it too, and the selected count
    // rises to 1.
    ASSERT_TRUE(dm.SetProgramSelect(beta, true));
    EXPECT_EQ(dm.un_GetSelectUninstallCount(), 1);
    EXPECT_TRUE(fetch(QStringLiteral("Beta")).dSelect);
    // Apart from ProgSelect, the row in the view is equal to the one taken before the selection.
    ProgramRow after = dm.ProgramsView().rows[1];
    EXPECT_EQ(after.ProgSelect, 1);
    after.ProgSelect = 0;
    EXPECT_EQ(after, before);
    // The icon column is still set, so writing the selection touched only ProgSelect.
    EXPECT_EQ(storedCount("ProgName = 'Beta' and ProgIco is not null"), 1);
    // No row has Id 9999, so the call reports false.
    EXPECT_FALSE(dm.SetProgramSelect(9999, true));

    // Deleting by ProgID removes the row from the file and from the view alike.
    ASSERT_TRUE(dm.DeleteProgramRow(beta));
    EXPECT_EQ(storedCount(), 2);
    EXPECT_EQ(dm.ProgramsView().rows.size(), 2u);
    EXPECT_EQ(dm.ProgramsView().indexOfProgId(beta), -1);
    // The deleted row was the only selected one, so the count falls back to 0.
    EXPECT_EQ(dm.un_GetSelectUninstallCount(), 0);
}

TEST_F(ProgramsStore, OperationsOnAClosedConnectionDoNothing) {
    store(program(QStringLiteral("Editor")));
    // After this call the module's operations change nothing in the file, as the checks below
    // show.
    ASSERT_TRUE(dm.connectToSQLite(2, QString::fromStdString(path()), true));
    TProgram rec = program(QStringLiteral("Other"));
    // un_AddProgram leaves dResult as it was: true stays true here, and false stays false below.
    rec.dResult = true;
    dm.un_AddProgram(rec);
    EXPECT_TRUE(rec.dResult);
    rec.dResult = false;
    dm.un_AddProgram(rec);
    EXPECT_FALSE(rec.dResult);
    TProgram read;
    read.PrgName = QStringLiteral("Editor");
    dm.un_GetProgram(read);
    // The lookup finds nothing, although the file holds Editor.
    EXPECT_EQ(read.Id, 0);
    dm.un_DeleteProgram(read);
    dm.un_ClearData();
    int opened = 0;
    dm.d_UninstallParameters.onOpenTable = [&] { ++opened; };
    // The refresh does not open the table.
    dm.un_RefreshTable();
    EXPECT_EQ(opened, 0);
    // Only Editor, stored before the reconnect, is in the file.
    EXPECT_EQ(storedCount(), 1);
}

TEST_F(ProgramsStore, ResetEventsUnbindsTheModulesOwnCallbacks) {
    // A caller-set callback, to see whether the reset leaves it alone.
    dm.d_UninstallParameters.onOpenTable = [] {};
    // A copy taken before the reset keeps its bindings to the module afterwards.
    const TUninstallParameters copy = dm.d_UninstallParameters;
    EXPECT_TRUE(copy.sysFlag);
    EXPECT_TRUE(copy.onAddRecord && copy.onGetRecord && copy.onDeleteRecord &&
                copy.onFindFirstRecord && copy.onClearData && copy.onRefreshTable);
    // The module binds every callback checked above but not onDeleteRecords.
    EXPECT_FALSE(copy.onDeleteRecords);

    TProgram rec = program(QStringLiteral("Through the callback"));
    // Calling through the copy stores the record in the module's database.
    copy.onAddRecord(rec);
    EXPECT_TRUE(rec.dResult);
    EXPECT_EQ(storedCount(), 1);

    // The reset unbinds every callback the module set, but not the one the caller set.
    dm.un_ResetEvents();
    const TUninstallParameters& now = dm.d_UninstallParameters;
    EXPECT_FALSE(now.onAddRecord || now.onGetRecord || now.onDeleteRecord ||
                 now.onFindFirstRecord || now.onClearData || now.onRefreshTable);
    EXPECT_TRUE(now.onOpenTable);
}

}  // namespace
}  // namespace tidora::stores
