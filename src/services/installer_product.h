// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include "platform/machine.h"

namespace tidora::services {

// The installer's product keys, each listing the products it registers under their packed codes
// (PackedProductCode): the classes' view, the machine's and the user's.
inline const QString kInstallerProductKeys[] = {
    QStringLiteral("HKCR\\Installer\\Products"),
    QStringLiteral("HKLM\\SOFTWARE\\Classes\\Installer\\Products"),
    QStringLiteral("HKCU\\Software\\Microsoft\\Installer\\Products"),
};

// Whether a text is a Windows Installer product code: exactly a GUID in braces,
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", its digits hexadecimal in either case.
bool IsProductCode(const QString& text);
// The name a product code has in the product keys: each of the GUID's first three groups
// reversed, then each pair of digits of the rest swapped ("{6F1C2B9E-3D4A-...}" gives
// "E9B2C1F6A4D3..."). Empty for a text that is no product code.
QString PackedProductCode(const QString& productCode);
// The keys that register a product, one in each product key ("HKCR\Installer\Products\<packed>"
// and so on); none for a text that is no product code.
QStringList ProductKeyPaths(const QString& productCode);
// Whether any of the product keys still registers the product.
bool IsProductRegistered(const platform::Machine& machine, const QString& productCode);
// The command that removes a product: its registered UninstallString ("MsiExec.exe /I{code}")
// opens the package's maintenance mode instead, which removes nothing on its own. quiet adds
// /qn, no user interface. Empty for a text that is no product code.
QString ProductRemovalCommand(const QString& productCode, bool quiet);

}  // namespace tidora::services
