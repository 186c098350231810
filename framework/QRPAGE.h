// Context help of the option pages: the dialog base's rules, with the sheet's tab control
// answering for the page. The page class calls these from its two help handlers.
#pragma once

#include <windows.h>

#include "framework/QRLOG.h"

// The help-mode click on a page: the page's own topic.
LRESULT QrPageHelpHitTest(const QrTrackedObject& page, unsigned help_id);
// A help request to a page (context 0: the page chooses from the focus); true when help was
// shown.
bool QrPageCommandHelp(const QrTrackedObject& page, unsigned help_id, LPARAM context);
