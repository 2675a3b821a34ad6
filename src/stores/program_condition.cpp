// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/program_condition.h"

#include <QStringList>

namespace tidora::stores {

// Builds SqlCondition filters over stored program rows from a TProgram. ProgramCondition prefers
// the row id and falls back to ProgramNameCondition. ProgramSearchCondition walks a
// comma-separated list of field names and adds clauses for the fields it knows.
SqlCondition ProgramNameCondition(const TProgram& record) {
    SqlCondition condition;
    if (!record.PrgName.isEmpty()) {
        condition.addEquals(QStringLiteral("ProgName"), record.PrgName);
        // The version narrows the match only together with a name; a version without a name adds
        // nothing.
        if (!record.PrgVersion.isEmpty()) {
            condition.addEquals(QStringLiteral("ProgVersion"), record.PrgVersion);
        }
    }
    return condition;
}

SqlCondition ProgramCondition(const TProgram& record) {
    // Id 0 and -1 both mean the record is not stored, so either one falls to matching by name.
    if (record.Id > 0) {
        SqlCondition condition;
        condition.addEquals(QStringLiteral("ProgID"), int64_t{record.Id});
        return condition;
    }
    return ProgramNameCondition(record);
}

SqlCondition ProgramSearchCondition(const QString& fieldNames, const TProgram& record) {
    SqlCondition condition;
    for (const QString& field : fieldNames.split(u',')) {
        const QString name = field.trimmed();
        // Names are trimmed but compared with case, so " ProgName" matches and "progname" is
        // skipped.
        if (name == u"ProgIcoSign") {
            condition.addEquals(name, int64_t{record.prgIconSign});
        } else if (name == u"ProgName") {
            condition.addEquals(name, record.PrgName);
        } else if (name == u"ProgCmd" && !record.Command.isEmpty()) {
            // The Command "setup,/x" adds two contains clauses on ProgCmd, one per fragment; the
            // fragments are not trimmed.
            for (const QString& fragment : record.Command.split(u',')) {
                condition.addContains(name, fragment);
            }
        }
    }
    return condition;
}

}  // namespace tidora::stores
