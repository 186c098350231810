// Option pages and the Preferences sheet: pages whose option entries tie controls to stored
// values, a sheet whose OK commits every page, and the pages' context help (the dialog base's
// rules, with the sheet's tab control answering for the page).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/QRLOG.h"
#include "framework/QROPTENT.h"
#include "platform/ui/propsheet.h"

// The help-mode click on a page: the page's own topic.
LRESULT QrPageHelpHitTest(const QrTrackedObject& page, unsigned help_id);
// A help request to a page (context 0: the page chooses from the focus); true when help was
// shown.
bool QrPageCommandHelp(const QrTrackedObject& page, unsigned help_id, LPARAM context);

class QrPropertyPage : public win::PropertyPage, public virtual QrTrackedObject {
  WIN_DECLARE_CLASS(QrPropertyPage);

 public:
  explicit QrPropertyPage(UINT template_id);

  // Each adder appends an entry and reads its value from the store at once.
  void AddTextOption(int control_id, const char* section, const char* key,
                     const std::string& default_text);
  void AddIntegerOption(int control_id, const char* section, const char* key,
                        std::int32_t default_value);
  void AddCheckOption(int control_id, const char* section, const char* key,
                      std::int32_t default_value);

  // Every entry with its control, in order; integers must lie in 0 to 365.
  void DoDataExchange(win::DataExchange& exchange) override;
  // Writes every entry to the store, reporting each one that fails and going on.
  void OnOK() override;

  LRESULT OnHelpHitTest(POINT point) override;
  bool OnCommandHelp(LPARAM context) override;

  std::vector<std::unique_ptr<_QrOptionsEntry>> entries;

 private:
  _QrOptionsEntry& Add(int control_id, const char* section, const char* key, int kind);
};

class QrPropertySheet : public win::PropSheet, public virtual QrTrackedObject {
  WIN_DECLARE_CLASS(QrPropertySheet);

 public:
  QrPropertySheet(const std::string& caption, win::Window* parent, UINT select_page);

  // OK: once the current page has accepted its data, every page commits in page order,
  // shown or not, and the sheet ends with IDOK.
  void CommitAndClose();
  void OnOK() override;
  // The Help button: always the sheet's one topic, whichever page is shown.
  void OnHelp() override;
};

// The help context of the Preferences sheet's Help button.
constexpr unsigned long kQrPreferencesHelpContext = 0x20070;
