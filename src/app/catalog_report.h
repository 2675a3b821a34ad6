// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <ostream>

#include "app/listing_form.h"
#include "platform/machine.h"

namespace tidora::app {

// Writes the items the catalog defines for a machine, with their class, default state and
// regimes, whether the command-line tool offers them, and for each what it searches, what it
// leaves out and what the catalog looked at but the item does not search (with whether it
// exists): as text, as one JSON document, or as the names form of the IDs offered.
void writeCatalogReport(platform::Machine& machine, std::ostream& out, ListingForm form);

}  // namespace tidora::app
