// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/found_rows.h"

#include <gtest/gtest.h>

#include <functional>

#include "diagnostics/code_trace.h"
#include "engine_fixture.h"
#include "fixtures/qstring_print.h"

namespace tidora::engine {
namespace {

using Rows = std::vector<std::pair<QString, int>>;
constexpr int32_t kTempFiles = 11;

helpers::TwCleanRecord fileRecord(int64_t id) {
    helpers::TwCleanRecord r;
    r.RecType = 1;
    r.id = id;
    r.CL_iD = kTempFiles;
    r.Name = QStringLiteral("C:\\users\\anna\\Temp\\f%1.tmp").arg(id);
    r.Size = 100;
    r.State = helpers::RowState::MarkedForDeletion;
    r.Active = true;
    return r;
}

// The error traces, kept in memory while the test runs.
class KeptTraces {
public:
    KeptTraces() {
        diagnostics::SetTraceLevel(1);
        diagnostics::CodeTraceManager().SetItemsEnabled(true);
    }
    ~KeptTraces() {
        diagnostics::SetTraceLevel(0);
        diagnostics::CodeTraceManager().SetItemsEnabled(false);
    }
    QStringList errors() const {
        QStringList texts;
        for (const diagnostics::TCodeTraceItem& item : diagnostics::CodeTraceManager().Items()) {
            if (item.CommandName == u"err:") {
                texts.append(item.MessData);
            }
        }
        return texts;
    }
};

// A statement that fails for one row of a batch (a second row with the same ID, an update the
// database refuses) costs that row only, and the trace names it; the rest of the batch is written.
TEST(FoundRowsWriter, AFailingRowCostsOnlyItself) {
    struct Case {
        const char* what;
        std::function<void(stores::SqliteDb&)> prepare;
        std::function<void(FoundRowsWriter&)> write;
        Rows expected;
    };
    const Case cases[] = {
        {"insert",
         [](stores::SqliteDb&) {},
         [](FoundRowsWriter& w) {
             helpers::TwCleanRecord again = fileRecord(2);
             again.Name += QStringLiteral(".again");
             for (const helpers::TwCleanRecord& r :
                  {fileRecord(1), fileRecord(2), again, fileRecord(3)}) {
                 w.insert(r);
             }
         },
         // The first row of ID 2 is kept, the second one is the failure.
         {{"C:\\users\\anna\\Temp\\f1.tmp", 1},
          {"C:\\users\\anna\\Temp\\f2.tmp", 1},
          {"C:\\users\\anna\\Temp\\f3.tmp", 1}}},
        {"update",
         [](stores::SqliteDb& db) {
             db.exec(
                 "insert into Files_T (ID, CLEAN_ID, NAME, STATE, ACTIVE) values "
                 "(1, 11, 'a', 1, 1), (2, 11, 'b', 1, 1), (3, 11, 'c', 1, 1);");
             db.exec(
                 "create trigger refuse before update on Files_T when new.ID = 2 "
                 "begin select raise(abort, 'refused'); end;");
         },
         [](FoundRowsWriter& w) {
             for (int64_t id : {1, 2, 3}) {
                 w.setState(id, kTempFiles, helpers::RowState::Deleted);
             }
         },
         {{"a", 2}, {"b", 1}, {"c", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::EngineFixture f;
        {
            const auto lock = f.db.LockConnection();
            c.prepare(lock.db());
        }
        KeptTraces traces;
        {
            FoundRowsWriter writer(f.db, RowTable::Files);
            c.write(writer);
        }
        EXPECT_EQ(f.rows("Files_T", "NAME", kTempFiles), c.expected);
        const QStringList errors = traces.errors();
        ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
        EXPECT_NE(errors[0].indexOf("row ID=2"), -1) << errors[0].toStdString();
    }
}

}  // namespace
}  // namespace tidora::engine
