// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <functional>
#include <ostream>

namespace tidora::app {

// Hands one row to the array being written.
using JsonRowSink = std::function<void(const QJsonObject& row)>;

// Writes a document as QJsonDocument::toJson (indented) gives it, with the arrays under the key
// "rows" filled while it is written: the document holds each of them empty, and fillRows(n, add)
// gives the n-th of them (in document order, from 0) its rows through add. Rows are turned into
// text a chunk at a time, so memory stays flat however many there are; the bytes are exactly
// those of the document with the rows in place.
void WriteJsonWithRows(std::ostream& out, const QJsonDocument& document,
                       const std::function<void(size_t n, const JsonRowSink& add)>& fillRows);

}  // namespace tidora::app
