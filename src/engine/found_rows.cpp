// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/found_rows.h"

#include <QLocale>

#include "diagnostics/code_trace.h"
#include "diagnostics/interface_locale.h"
#include "helpers/display_text.h"
#include "helpers/reg_paths.h"
#include "stores/sqlite_error.h"
#include "stores/sqlite_transaction.h"
#include "stores/working_database.h"

namespace tidora::engine {

namespace {

// A batch is handed over at 2000 gathered inserts and updates combined, or once 250 ms have passed
// since the last flush, whichever comes first. The time is checked only when a row is added.
constexpr size_t kBatchRows = 2000;
constexpr qint64 kBatchMillis = 250;
// flush blocks the searching thread while two batches are already waiting, which limits how far
// the search can run ahead of the writes.
constexpr size_t kQueuedBatches = 2;
// Rows read by each select when reading back.
constexpr int kPageRows = 1000;

void traceError(const char* where, const stores::SqliteError& e) {
    diagnostics::TraceCmd(QStringLiteral("err:"),
                          QString::fromLatin1(where) + QString::fromUtf8(e.what()));
}

// Runs a bound statement for one row. A row that cannot be written leaves the run without a whole
// result, which the database notes; the trace names the row.
void writeRow(stores::TBasedata_DM& db, stores::SqliteStatement& s, const char* where, int64_t id,
              const QString& name) {
    try {
        s.step();
    } catch (const stores::SqliteError& e) {
        db.NoteRunFailure(e);
        diagnostics::TraceCmd(QStringLiteral("err:"),
                              QStringLiteral("%1 row ID=%2 %3 not written: %4")
                                  .arg(QLatin1String(where))
                                  .arg(id)
                                  .arg(name, QString::fromUtf8(e.what())));
    }
    // The statement is reset whether or not the step failed, so it can be bound and run again for
    // the next row.
    s.reset();
}

// Parameters by position, in the order of the statement: this runs for every file found.
void bindFileRow(stores::SqliteStatement& s, const helpers::TwCleanRecord& r,
                 const QLocale& locale) {
    s.bindInt64(1, r.id);
    s.bindInt64(2, r.CL_iD);
    s.bindText(3, r.Name);
    s.bindInt64(4, r.Size);
    s.bindDouble(5, r.Date);
    // The state is stored as its integer value, and Active is stored as 1 or 0.
    s.bindInt64(6, static_cast<int32_t>(r.State));
    s.bindInt64(7, r.Active ? 1 : 0);
    s.bindInt64(8, r.pID);
    s.bindText(9, helpers::SizeToStr(2, r.Size, locale));
}

void bindRegRow(stores::SqliteStatement& s, const helpers::TwCleanRecord& r) {
    s.bindInt64(1, r.id);
    s.bindInt64(2, r.CL_iD);
    s.bindInt64(3, r.HomekeyID);
    s.bindText(4, r.Name);
    s.bindInt64(5, r.DtType);
    s.bindText(6, r.Value);
    s.bindInt64(7, r.wvalue);
    s.bindInt64(8, static_cast<int32_t>(r.State));
    s.bindInt64(9, r.Active ? 1 : 0);
    s.bindInt64(10, r.pID);
    // Parameter 11 stores the root key's name as text alongside its index in parameter 3.
    s.bindText(11, helpers::RootIndexToName(r.HomekeyID));
}

}  // namespace

// The writing thread starts at once and waits for batches; the flush-interval timer starts at the
// same time.
FoundRowsWriter::FoundRowsWriter(stores::TBasedata_DM& db, RowTable table)
    : db_(db), table_(table) {
    sinceFlush_.start();
    thread_ = std::thread([this] { writeBatches(); });
}

// Hands over the last gathered rows, then sets stopping_. The thread returns only once stopping_
// is set and the queue is empty, so every batch is written before join returns.
FoundRowsWriter::~FoundRowsWriter() {
    flush();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void FoundRowsWriter::insert(const helpers::TwCleanRecord& record) {
    // A batch takes its full size at once, instead of being moved along as it grows.
    if (gathering_.inserts.capacity() == 0) {
        gathering_.inserts.reserve(kBatchRows);
    }
    gathering_.inserts.push_back(record);
    flushIfDue();
}

// Updates are written after the inserts of the same batch, so a state change to a row inserted in
// that batch finds the row.
void FoundRowsWriter::setState(int64_t id, int32_t cleanId, helpers::RowState state) {
    if (gathering_.updates.capacity() == 0) {
        gathering_.updates.reserve(kBatchRows);
    }
    gathering_.updates.push_back({id, cleanId, state});
    flushIfDue();
}

void FoundRowsWriter::flushIfDue() {
    if (gathering_.inserts.size() + gathering_.updates.size() >= kBatchRows ||
        sinceFlush_.elapsed() >= kBatchMillis) {
        flush();
    }
}

// The timer restarts even when nothing is gathered, so an idle stretch does not force the next row
// to flush at once.
void FoundRowsWriter::flush() {
    sinceFlush_.restart();
    if (gathering_.inserts.empty() && gathering_.updates.empty()) {
        return;
    }
    std::unique_lock lock(mutex_);
    // Waits while two batches are queued; the writing thread notifies changed_ each time it takes
    // one.
    changed_.wait(lock, [this] { return queue_.size() < kQueuedBatches; });
    queue_.push_back(std::move(gathering_));
    // A fresh Batch has zero capacity, so the next insert or setState reserves a full batch again.
    gathering_ = Batch{};
    lock.unlock();
    changed_.notify_all();
}

// Waits until the queue is empty and no batch is being written. writing_ covers a batch that has
// left the queue but is not yet committed.
void FoundRowsWriter::waitWritten() {
    flush();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

// Runs on the writer's own thread. It takes one batch at a time and writes it with the mutex
// released, so flush can queue more meanwhile. It ends when asked to stop and the queue is empty.
void FoundRowsWriter::writeBatches() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return;
        }
        Batch batch = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        lock.unlock();
        // Wakes a flush that is waiting for room in the queue.
        changed_.notify_all();
        write(batch);
        lock.lock();
        writing_ = false;
        // Lets waitWritten see that the batch is done.
        changed_.notify_all();
    }
}

// All rows of a batch go into one transaction on the locked connection. writeRow skips a failing
// row, and the rest are still committed.
void FoundRowsWriter::write(const Batch& batch) {
    const bool files = table_ == RowTable::Files;
    const char* where = files ? "FoundRowsWriter(Files_T):" : "FoundRowsWriter(Regs_T):";
    try {
        const auto lock = db_.LockConnection();
        stores::SqliteTransaction transaction(lock.db());
        if (!batch.inserts.empty()) {
            auto insert = lock.db().prepare(
                files ? QStringLiteral("insert into Files_T values (:ID, :CLEAN_ID, :NAME, :SIZE, "
                                       ":DT, :STATE, :ACT, :pID, :szStr)")
                      : QStringLiteral("insert into Regs_T values (:ID, :CLEAN_ID, :HOMEKEY, "
                                       ":NAME, :TYPE, :VALUE, :W_VALUE, :STATE, :ACT, :pID, "
                                       ":HKSTR)"));
            // The locale is taken once per batch, not once per row.
            const QLocale locale = diagnostics::interfaceLocale();
            for (const helpers::TwCleanRecord& r : batch.inserts) {
                files ? bindFileRow(insert, r, locale) : bindRegRow(insert, r);
                writeRow(db_, insert, where, r.id, r.Name);
            }
        }
        if (!batch.updates.empty()) {
            auto update = lock.db().prepare(
                files ? QStringLiteral("update Files_T set STATE=? where (ID=? AND CLEAN_ID=?);")
                      : QStringLiteral("update Regs_T set STATE=? where (ID=? AND CLEAN_ID=?);"));
            for (const StateUpdate& u : batch.updates) {
                const auto state = static_cast<int32_t>(u.state);
                // Bound by position: STATE first, then ID and CLEAN_ID, in the order of the
                // update's placeholders.
                update.bindInt64(1, state);
                update.bindInt64(2, u.id);
                update.bindInt64(3, u.cleanId);
                writeRow(db_, update, where, u.id, QStringLiteral("state %1").arg(state));
            }
        }
        transaction.commit();
    } catch (const stores::SqliteError& e) {
        // Only what fails for every row (the table itself, the connection) gets here.
        db_.NoteRunFailure(e);
        traceError(where, e);
    }
}

// Deletes only after waitWritten, so none of the item's queued inserts can land after the delete.
// Returns false when the delete fails, and notes the failure in the database.
bool FoundRowsWriter::deleteItemRows(int32_t cleanId) {
    waitWritten();
    try {
        const auto lock = db_.LockConnection();
        auto statement = lock.db().prepare(
            table_ == RowTable::Files ? QStringLiteral("delete from Files_T where CLEAN_ID=?;")
                                      : QStringLiteral("delete from Regs_T where CLEAN_ID=?;"));
        statement.bindInt64(1, cleanId);
        statement.step();
        return true;
    } catch (const stores::SqliteError& e) {
        db_.NoteRunFailure(e);
        traceError("FoundRowsWriter.deleteItemRows:", e);
        return false;
    }
}

FoundRowsReader::FoundRowsReader(stores::TBasedata_DM& db, RowTable table, int32_t cleanId)
    : db_(db), table_(table), cleanId_(cleanId) {}

// A new page is read only when the current one is used up and the reading has not already ended or
// failed.
bool FoundRowsReader::next(helpers::TwCleanRecord& record) {
    if (pos_ >= page_.size() && (done_ || !readPage())) {
        return false;
    }
    record = page_[pos_++];
    return true;
}

// Keyset paging: each select asks for up to 1000 rows with an ID above the last one seen, so no
// offset is needed. lastId_ starts at INT64_MIN, so the first page begins at the lowest ID.
bool FoundRowsReader::readPage() {
    page_.clear();
    pos_ = 0;
    const bool files = table_ == RowTable::Files;
    try {
        const auto lock = db_.LockConnection();
        auto select = lock.db().prepare(
            files ? QStringLiteral("select ID, CLEAN_ID, NAME, SIZE, STATE, P_ID from Files_T "
                                   "where CLEAN_ID=? AND ID>? order by ID limit ?;")
                  : QStringLiteral("select ID, CLEAN_ID, NAME, HOMEKEY, TYPE, VALUE, W_VALUE, "
                                   "STATE, P_ID from Regs_T where CLEAN_ID=? AND ID>? order by ID "
                                   "limit ?;"));
        select.bindInt64(1, cleanId_);
        select.bindInt64(2, lastId_);
        select.bindInt64(3, kPageRows);
        while (select.step()) {
            helpers::TwCleanRecord r;
            r.id = select.columnInt64(0);
            r.CL_iD = static_cast<int32_t>(select.columnInt64(1));
            r.Name = select.columnText(2);
            // Every row read back is active. RecType 1 marks a file row and 2 a registry row.
            r.Active = true;
            if (files) {
                r.RecType = 1;
                // Column positions differ by table: the file select has SIZE at 3, while the
                // registry select has HOMEKEY at 3.
                r.Size = select.columnInt64(3);
                r.State = static_cast<helpers::RowState>(select.columnInt64(4));
                r.pID = static_cast<int32_t>(select.columnInt64(5));
            } else {
                r.RecType = 2;
                r.HomekeyID = static_cast<int32_t>(select.columnInt64(3));
                r.DtType = static_cast<int32_t>(select.columnInt64(4));
                r.Value = select.columnText(5);
                r.wvalue = select.columnInt64(6);
                r.State = static_cast<helpers::RowState>(select.columnInt64(7));
                r.pID = static_cast<int32_t>(select.columnInt64(8));
            }
            lastId_ = r.id;
            page_.push_back(std::move(r));
        }
    } catch (const stores::SqliteError& e) {
        db_.NoteRunFailure(e);
        traceError("FoundRowsReader:", e);
        // A failed page ends the reading. done_ stops next from retrying, and failed_ tells the
        // caller the rows are incomplete.
        done_ = true;
        failed_ = true;
        return false;
    }
    // A short page means no more rows. With exactly 1000 rows, one full page is read and a second,
    // empty select ends the reading; with 999 rows, reading ends at once.
    done_ = page_.size() < static_cast<size_t>(kPageRows);
    return !page_.empty();
}

}  // namespace tidora::engine
