// Ids of the test dialog templates and their controls, shared by gui_tests.rc and the tests.
#pragma once

#define IDD_FORM 200
#define IDD_NOTE 201
#define IDD_MISSING 299

#define IDC_NAME 1001
#define IDC_COUNT 1002
#define IDC_ENABLED 1003
#define IDC_KIND 1004
#define IDC_LABEL 1005
#define IDC_NOTE_TEXT 1011
#define IDC_HELP_BUTTON 57669
