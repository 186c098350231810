// Ids of the setup toolkit's dialogs, controls, bitmap and texts, shared by its resources and code.
#pragma once

// Dialogs the installer names.
#define IDD_WELCOME 100
#define IDD_CONFIRM_EXIT 200
#define IDD_DESTINATION 300
#define IDD_NOT_COMPLETED 400
#define IDD_HELP 900
#define IDD_BILLBOARD 5000
#define IDD_BAD_DIRECTORY 6400
// Dialogs of removing Nimbrel: the confirmation with its two questions, and the end.
#define IDD_REMOVE 700
#define IDD_REMOVED 710
// The toolkit's own progress gauge.
#define IDD_GAUGE 810

// Buttons: each one's event is named in dialogs.cpp. IDOK is Continue, IDCANCEL (the Escape
// key and the close box) Cancel.
#define IDC_EXIT 101
#define IDC_BACK 102
#define IDC_HELP_BUTTON 103
#define IDC_DIRECTORY 110
#define IDC_HELP_TEXT 111
// The text a dialog takes from the symbol "InfoText"; the check boxes of "CheckItemsIn" in order.
#define IDC_INFO_TEXT 112
#define IDC_CHECK_FIRST 130
#define IDC_GAUGE_BAR 120
#define IDC_GAUGE_FILE 121
#define IDC_GAUGE_PERCENT 122

// The frame's picture, drawn in the lower right corner.
#define IDB_SETUP_PICTURE 1

// Texts: help for a dialog is kHelpTextBase plus its number.
#define IDS_HELP_BASE 1000
#define IDS_HELP_WELCOME 1100
#define IDS_HELP_CONFIRM_EXIT 1200
#define IDS_HELP_DESTINATION 1300
#define IDS_HELP_REMOVE 1700
#define IDS_INF_CANNOT_OPEN 8001
#define IDS_INF_BAD_LINE 8002
#define IDS_COPY_SOURCE_MISSING 8003
#define IDS_COPY_CANNOT_READ 8004
#define IDS_COPY_CANNOT_WRITE 8005
#define IDS_COPY_CANNOT_MAKE_DIRECTORY 8006
#define IDS_GAUGE_COPYING 8007
#define IDS_ERROR_CAPTION 8008
#define IDS_NO_SUCH_SECTION 8009
#define IDS_COPY_READ_ONLY 8010
#define IDS_COPY_NOT_RESTORED 8011
#define IDS_LIST_CANNOT_READ 8012
#define IDS_CANNOT_REMOVE 8013
#define IDS_CANNOT_START_REMOVAL 8014
