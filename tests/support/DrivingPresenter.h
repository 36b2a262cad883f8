// A form presenter for tests: a modal form is handed to a function that acts on it as a user
// would; message boxes are recorded and answered with a chosen button; modeless forms and
// progress events are recorded. It is installed for its lifetime.
#pragma once

#include "platform/FormPresenters.h"

#include <functional>
#include <string>
#include <vector>

namespace qbt::test {

class DrivingPresenter final : public TBasePresenter {
public:
  explicit DrivingPresenter(std::function<void(TServerDialog&)> Drive = {},
                            TModalResult Answer = mrCancel)
      : Drive(std::move(Drive)), FAnswer(Answer), FPrevious(SetFormPresenter(this)),
        FPreviousMessages(SetMessagePresenter(nullptr)) {}
  ~DrivingPresenter() override {
    SetMessagePresenter(FPreviousMessages);
    SetFormPresenter(FPrevious);
  }
  DrivingPresenter(const DrivingPresenter&) = delete;
  DrivingPresenter& operator=(const DrivingPresenter&) = delete;

  TModalResult Present(const TMessageBoxRec& Box) override {
    Boxes.push_back(Box);
    return FAnswer;
  }
  void ShowModal(TServerDialog& Form) override {
    ++ModalShown;
    if (Drive) {
      Drive(Form);
    }
  }
  void ProgressEvent(const TProgressEvent& Event) override { Events.push_back(Event); }
  bool IsShown(const TServerDialog& Form) const {
    for (const TServerDialog* F : FModeless) {
      if (F == &Form) {
        return true;
      }
    }
    return false;
  }

  std::function<void(TServerDialog&)> Drive;
  std::vector<TMessageBoxRec> Boxes;
  std::vector<TProgressEvent> Events;
  int ModalShown = 0;

private:
  TModalResult FAnswer;
  IFormPresenter* FPrevious;
  IMessagePresenter* FPreviousMessages;
};

// Installs a presenter for its lifetime.
class ScopedFormPresenter {
public:
  explicit ScopedFormPresenter(IFormPresenter& Presenter)
      : FPrevious(SetFormPresenter(&Presenter)), FPreviousMessages(SetMessagePresenter(nullptr)) {}
  ~ScopedFormPresenter() {
    SetMessagePresenter(FPreviousMessages);
    SetFormPresenter(FPrevious);
  }
  ScopedFormPresenter(const ScopedFormPresenter&) = delete;
  ScopedFormPresenter& operator=(const ScopedFormPresenter&) = delete;

private:
  IFormPresenter* FPrevious;
  IMessagePresenter* FPreviousMessages;
};

} // namespace qbt::test
