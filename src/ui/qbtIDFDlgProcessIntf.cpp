/*
 * Tracks progress processes. Definitions keyed by process ID say how a process is measured: by a
 * step set, a count, or as a single unit. Running instances carry increasing Ids and point at
 * their definition, so StartProcess needs DefineProcess first. Every change to either list calls
 * OnChange, which runs Notify; Notify sums the instances in GetTotals and passes the totals to
 * ProgressHook. Lifecycle events go to FormPresenter, and text lines, the caption and the cancel
 * state go through the progress form.
 */
#include "ui/qbtIDFDlgProcessIntf.h"

#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "ui/qbtIDFProgressForm.h"

#include <algorithm>

namespace qbt {

// When the hook is null, Notify still computes the totals but delivers them nowhere.
TQBTProgressHook ProgressHook = nullptr;

namespace {
constexpr const char* SDefineProcessFirst = "Please define progressbar process first";

// Step and Text default to empty for events that carry neither.
void Report(TProgressEvent::TKind Kind, std::string_view ProcessID, std::string_view Step = {},
            std::string_view Text = {}) {
  TProgressEvent Event;
  Event.Kind = Kind;
  Event.ProcessID = std::string(ProcessID);
  Event.Step = std::string(Step);
  Event.Text = std::string(Text);
  FormPresenter().ProgressEvent(Event);
}
} // namespace

// Orders by CompareText, so two texts that CompareText rates equal count as one key.
bool TQBTTextLess::operator()(std::string_view A, std::string_view B) const {
  return CompareText(A, B) < 0;
}

// ---------------------------------------------------------------------------------------------
// Definitions and running instances

TQBTProcessDlgDefinition* TQBTProcessDefinitions::Find(std::string_view ProcessID) const {
  const auto It = FItems.find(ProcessID);
  return It == FItems.end() ? nullptr : It->second.get();
}

// A new definition notifies here once; callers set its fields and notify again.
TQBTProcessDlgDefinition& TQBTProcessDefinitions::Obtain(std::string_view ProcessID) {
  if (TQBTProcessDlgDefinition* Found = Find(ProcessID)) {
    return *Found;
  }
  auto& Slot = FItems[std::string(ProcessID)];
  Slot = std::make_unique<TQBTProcessDlgDefinition>();
  Changed();
  return *Slot;
}

void TQBTProcessDefinitions::Changed() const {
  if (OnChange) {
    OnChange();
  }
}

// An empty ref finds nothing; otherwise a linear search by Id.
TQBTProcessDlgItem* TQBTProcesses::Find(TQBTProcessDlgItemRef Item) const {
  if (!Item) {
    return nullptr;
  }
  for (const auto& Running : FItems) {
    if (Running->Id == Item.Id) {
      return Running.get();
    }
  }
  return nullptr;
}

TQBTProcessDlgItem& TQBTProcesses::Add(std::unique_ptr<TQBTProcessDlgItem> Item) {
  FItems.push_back(std::move(Item));
  return *FItems.back();
}

bool TQBTProcesses::Remove(TQBTProcessDlgItemRef Item) {
  const auto It = std::find_if(FItems.begin(), FItems.end(),
                               [&](const auto& Running) { return Running->Id == Item.Id; });
  // An empty ref removes nothing, even if some item carries its Id.
  if (!Item || It == FItems.end()) {
    return false;
  }
  FItems.erase(It);
  return true;
}

void TQBTProcesses::Changed() const {
  if (OnChange) {
    OnChange();
  }
}

// ---------------------------------------------------------------------------------------------
// Manager

TQBTProcessDlgManager::TQBTProcessDlgManager() : FProcesses(FDefinitions) {
  // Both lists route to Notify, so any definition or instance change recomputes the totals.
  FDefinitions.OnChange = [this] { Notify(); };
  FProcesses.OnChange = [this] { Notify(); };
}

void TQBTProcessDlgManager::DefineProcess(std::string_view ProcessID,
                                          const std::vector<std::string>& Steps) {
  TQBTProcessDlgDefinition& Definition = FDefinitions.Obtain(ProcessID);
  // Replaces the steps wholesale, and duplicates collapse into one set entry. An existing
  // definition's Count is kept.
  Definition.Steps = TQBTTextSet(Steps.begin(), Steps.end());
  Definition.Kind = pdSteps;
  FDefinitions.Changed();
}

void TQBTProcessDlgManager::DefineProcessList(std::string_view ProcessID,
                                              const TStringList& Steps) {
  std::vector<std::string> List;
  for (int I = 0; I < Steps.Count(); ++I) {
    List.push_back(Steps.Strings(I));
  }
  DefineProcess(ProcessID, List);
}

void TQBTProcessDlgManager::DefineProcessCount(std::string_view ProcessID, int32_t Count) {
  TQBTProcessDlgDefinition& Definition = FDefinitions.Obtain(ProcessID);
  Definition.Count = Count;
  Definition.Kind = pdCounted;
  FDefinitions.Changed();
}

void TQBTProcessDlgManager::DefineProcessSingle(std::string_view ProcessID) {
  FDefinitions.Obtain(ProcessID).Kind = pdSingle;
  FDefinitions.Changed();
}

void TQBTProcessDlgManager::AddProcessStep(std::string_view ProcessID, std::string_view Step) {
  TQBTProcessDlgDefinition& Definition = FDefinitions.Obtain(ProcessID);
  // Adding a step that is already present leaves the set unchanged but still notifies.
  Definition.Steps.emplace(Step);
  Definition.Kind = pdSteps;
  FDefinitions.Changed();
}

TQBTProcessDlgItemRef TQBTProcessDlgManager::StartProcess(std::string_view ProcessID,
                                                          std::string_view Name) {
  TQBTProcessDlgDefinition* Definition = FDefinitions.Find(ProcessID);
  if (Definition == nullptr) {
    // Throws when the process ID has not been defined.
    throw Exception(SDefineProcessFirst);
  }
  auto Item = std::make_unique<TQBTProcessDlgItem>();
  // Ids start at 1, and the ref is taken before the item is moved into the list.
  Item->Id = ++FLastId;
  Item->ProcessID = std::string(ProcessID);
  Item->Name = std::string(Name);
  // Obtain never replaces an existing entry, so this pointer stays valid when the process is
  // redefined.
  Item->Definition = Definition;
  const TQBTProcessDlgItemRef Ref{Item->Id};
  FProcesses.Add(std::move(Item));
  FProcesses.Changed();
  Report(TProgressEvent::peProcessStarted, ProcessID);
  return Ref;
}

void TQBTProcessDlgManager::EndProcess(TQBTProcessDlgItemRef Item) {
  const TQBTProcessDlgItem* Running = FProcesses.Find(Item);
  // An instance ended before (or never started) is no longer known: nothing to do.
  if (Running == nullptr) {
    return;
  }
  // The ID is copied before Remove destroys the item that holds it.
  const std::string ProcessID = Running->ProcessID;
  FProcesses.Remove(Item);
  FProcesses.Changed();
  Report(TProgressEvent::peProcessEnded, ProcessID);
}

void TQBTProcessDlgManager::StepDone(TQBTProcessDlgItemRef Item, std::string_view Step) {
  TQBTProcessDlgItem* Running = FProcesses.Find(Item);
  if (Running != nullptr) {
    Running->DoneSteps.emplace(Step);
  }
  // An unknown ref still notifies but reports no step.
  FProcesses.Changed();
  if (Running != nullptr) {
    Report(TProgressEvent::peStepDone, Running->ProcessID, Step);
  }
}

void TQBTProcessDlgManager::SetProcessPosition(TQBTProcessDlgItemRef Item, int32_t Position) {
  if (TQBTProcessDlgItem* Running = FProcesses.Find(Item)) {
    Running->Position = Position;
  }
  FProcesses.Changed();
}

void TQBTProcessDlgManager::AddLine(std::string_view Text) {
  TQBTProgressForm& Form = GetProgressForm();
  Form.AddLine(Text);
  // Adding a line also shows the progress form.
  Form.Show();
  Report(TProgressEvent::peLineAdded, {}, {}, Text);
}

void TQBTProcessDlgManager::SetCaption(std::string_view Text) {
  TQBTProgressForm& Form = GetProgressForm();
  Form.Caption = std::string(Text);
  Form.Show();
}

bool TQBTProcessDlgManager::Cancelled() {
  // A click made meanwhile reaches the dialog first.
  FormPresenter().ProcessMessages();
  return GetProgressForm().CancelRequested();
}

// A counted instance adds its position, floored at 0, and a count of at least 1. A steps instance
// adds its done steps and a step count of at least 1. A single instance adds 1 to Max only. For
// example, Count 10 at position 4, plus 3 steps with 1 done, plus one single instance, gives
// Position 5 and Max 14.
void TQBTProcessDlgManager::GetTotals(int32_t& Position, int32_t& Max) const {
  Position = 0;
  Max = 0;
  for (const auto& Item : FProcesses.Items()) {
    const TQBTProcessDlgDefinition& D = *Item->Definition;
    switch (D.Kind) {
    case pdCounted:
      Position += std::max(Item->Position, 0);
      Max += D.Count > 0 ? D.Count : 1;
      break;
    case pdSteps:
      Position += static_cast<int32_t>(Item->DoneSteps.size());
      Max += D.Steps.empty() ? 1 : static_cast<int32_t>(D.Steps.size());
      break;
    case pdSingle:
      Max += 1;
      break;
    }
  }
}

void TQBTProcessDlgManager::Notify() {
  int32_t Position = 0, Max = 0;
  GetTotals(Position, Max);
  if (ProgressHook != nullptr) {
    ProgressHook(Position, Max);
  }
}

TQBTRef<IQBTProcessDlgManager> GetProcessDlgManager() {
  // Created on the first call and shared by every later call.
  static TQBTRef<IQBTProcessDlgManager> Manager(new TQBTProcessDlgManager);
  return Manager;
}

} // namespace qbt
