// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's layout choices: the growing layout and the font of the
// list windows, both under Settings.
#include "FontDialog.h"
#include "GrowingLayout.h"
#include "Kxmemo16.h"
#include "ListWindowsFont.h"
#include "Terminal.h"
#include "Trvmain.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>

void TTarvik16main::buildLayoutChoices()
{
    Layout =
        new GrowingLayout(centralWidget(), Panel1, {kxDXWindow, kxMemoAnnouncements, ApdTerminal1});
    ListFonts = std::make_unique<ListWindowsFont>(QList<QWidget*>{kxDXWindow, kxMemoAnnouncements});

    // The lists keep their own colours: this font dialog offers none.
    ListFontDialog = new TFontDialog(this);
    ListFontDialog->setWindowTitle(QStringLiteral("List Windows Font"));
    if (auto* colorRow = ListFontDialog->findChild<QFormLayout*>())
        colorRow->setRowVisible(ListFontDialog->ColorChoice(), false);
}

void TTarvik16main::GrowingLayout1Click()
{
    Layout->SetOn(GrowingLayout1->isChecked());
}

void TTarvik16main::ListFont1Click()
{
    ListFontDialog->SetFont({ListFonts->Font(), QColor(Qt::black)});
    if (ListFontDialog->Execute())
        ListFonts->SetFont(ListFontDialog->Font().font);
    ApdTerminal1->setFocus();
}
