// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

/* The installed application: it only carries an icon and a version resource. */
int main(void) {
    return 0;
}
