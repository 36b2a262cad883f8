// The progress dialog: a modeless form with a progress bar, a read-only log of lines and a
// Cancel button that records a cancel request (it neither closes the dialog nor stops anything;
// the operations check the request after each step).
#pragma once

#include "platform/Forms.h"

#include <cstdint>
#include <string_view>

namespace qbt {

class TQBTProgressForm : public TServerDialog {
public:
  TQBTProgressForm();

  TProgressBar& ProgressBar;
  TMemo& Memo;
  TButton& CancelButton;

  void FormCreate();
  void CancelButtonClick();

  bool CancelRequested() const { return FCancelRequest; }
  void ClearCancelRequest() { FCancelRequest = false; }
  // Appends Text as a new log line.
  void AddLine(std::string_view Text);

private:
  bool FCancelRequest = false;
};

// The one progress dialog, created on first use.
TQBTProgressForm& GetProgressForm();
// Frees the dialog (at unload); the next GetProgressForm makes a new one.
void FreeProgressForm();
// When the dialog exists: hides it and clears its cancel request.
void HideProgressForm();
// The progress hook: hides the dialog for 0 of 0, else shows Position of Max.
void ShowProgress(int32_t Position, int32_t Max);

} // namespace qbt
