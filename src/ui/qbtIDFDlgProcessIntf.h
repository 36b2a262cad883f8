// The progress manager: long operations define processes (a list of steps, a count, or a single
// unit), start running instances of them, report steps and positions, add log lines and ask
// whether the user has cancelled. The totals over all running instances drive the progress
// dialog through ProgressHook.
#pragma once

#include "platform/Classes.h"
#include "platform/Interfaces.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qbt {

enum TQBTProcessDefinitionKind : uint8_t { pdCounted = 0, pdSteps = 1, pdSingle = 2 };

// A running instance as its starter holds it: an identifier the manager never gives out again,
// so that a reference kept after the end matches nothing. 0 is no instance.
struct TQBTProcessDlgItemRef {
  uint64_t Id = 0;
  explicit operator bool() const { return Id != 0; }
  friend bool operator==(TQBTProcessDlgItemRef, TQBTProcessDlgItemRef) = default;
};

class IQBTProcessDlgManager : public IInterface {
public:
  static constexpr TGUID IID = MakeGUID("{B1E44971-06CC-4455-BF82-3B8294F44B05}");
  using TParent = IInterface;

  // The step list becomes exactly Steps; kind pdSteps.
  virtual void DefineProcess(std::string_view ProcessID, const std::vector<std::string>& Steps) = 0;
  virtual void DefineProcessList(std::string_view ProcessID, const TStringList& Steps) = 0;
  // Kind pdCounted; the step list stays as it was.
  virtual void DefineProcessCount(std::string_view ProcessID, int32_t Count) = 0;
  // One unit that never completes.
  virtual void DefineProcessSingle(std::string_view ProcessID) = 0;
  virtual void AddProcessStep(std::string_view ProcessID, std::string_view Step) = 0;
  // Raises "Please define progressbar process first" for an undefined process.
  virtual TQBTProcessDlgItemRef StartProcess(std::string_view ProcessID, std::string_view Name) = 0;
  // An instance that is not running is left alone.
  virtual void EndProcess(TQBTProcessDlgItemRef Item) = 0;
  virtual void StepDone(TQBTProcessDlgItemRef Item, std::string_view Step) = 0;
  virtual void SetProcessPosition(TQBTProcessDlgItemRef Item, int32_t Position) = 0;
  // Appends a line to the dialog's log / sets its caption, and shows the dialog.
  virtual void AddLine(std::string_view Text) = 0;
  virtual void SetCaption(std::string_view Text) = 0;
  // Whether the user has asked to cancel since the dialog was last hidden.
  virtual bool Cancelled() = 0;
};

// ASCII case-insensitive order of identifiers.
struct TQBTTextLess {
  using is_transparent = void;
  bool operator()(std::string_view A, std::string_view B) const;
};
using TQBTTextSet = std::set<std::string, TQBTTextLess>;

class TQBTProcessDlgDefinition {
public:
  TQBTTextSet Steps; // duplicates ignored
  int32_t Count = 0;
  TQBTProcessDefinitionKind Kind = pdCounted;
};

// Process identifiers with the definitions they own. OnChange fires on every change.
class TQBTProcessDefinitions {
public:
  TQBTProcessDlgDefinition* Find(std::string_view ProcessID) const;
  // The definition of ProcessID, created empty when there is none.
  TQBTProcessDlgDefinition& Obtain(std::string_view ProcessID);
  void Changed() const;
  int Count() const { return static_cast<int>(FItems.size()); }

  std::function<void()> OnChange;

private:
  std::map<std::string, std::unique_ptr<TQBTProcessDlgDefinition>, TQBTTextLess> FItems;
};

class TQBTProcessDlgItem {
public:
  uint64_t Id = 0;
  std::string ProcessID;
  TQBTTextSet DoneSteps; // duplicates ignored
  std::string Name;
  int32_t Position = 0;
  TQBTProcessDlgDefinition* Definition = nullptr; // not owned
};

// The running instances in start order. OnChange fires after every start, end, step and
// position change.
class TQBTProcesses {
public:
  explicit TQBTProcesses(const TQBTProcessDefinitions& Definitions) : FDefinitions(Definitions) {}
  TQBTProcessDlgItem* Find(TQBTProcessDlgItemRef Item) const;
  TQBTProcessDlgItem& Add(std::unique_ptr<TQBTProcessDlgItem> Item);
  // Removes and frees the instance; false when it is not running.
  bool Remove(TQBTProcessDlgItemRef Item);
  const std::vector<std::unique_ptr<TQBTProcessDlgItem>>& Items() const { return FItems; }
  const TQBTProcessDefinitions& Definitions() const { return FDefinitions; }
  void Changed() const;

  std::function<void()> OnChange;

private:
  const TQBTProcessDefinitions& FDefinitions;
  std::vector<std::unique_ptr<TQBTProcessDlgItem>> FItems;
};

class TQBTProcessDlgManager final : public TQBTInterfacedObject<IQBTProcessDlgManager> {
public:
  TQBTProcessDlgManager();

  void DefineProcess(std::string_view ProcessID, const std::vector<std::string>& Steps) override;
  void DefineProcessList(std::string_view ProcessID, const TStringList& Steps) override;
  void DefineProcessCount(std::string_view ProcessID, int32_t Count) override;
  void DefineProcessSingle(std::string_view ProcessID) override;
  void AddProcessStep(std::string_view ProcessID, std::string_view Step) override;
  TQBTProcessDlgItemRef StartProcess(std::string_view ProcessID, std::string_view Name) override;
  void EndProcess(TQBTProcessDlgItemRef Item) override;
  void StepDone(TQBTProcessDlgItemRef Item, std::string_view Step) override;
  void SetProcessPosition(TQBTProcessDlgItemRef Item, int32_t Position) override;
  void AddLine(std::string_view Text) override;
  void SetCaption(std::string_view Text) override;
  bool Cancelled() override;

  // The totals over the running instances, as last passed to ProgressHook.
  void GetTotals(int32_t& Position, int32_t& Max) const;
  const TQBTProcesses& Processes() const { return FProcesses; }

private:
  ~TQBTProcessDlgManager() override = default;
  void Notify();

  TQBTProcessDefinitions FDefinitions;
  TQBTProcesses FProcesses;
  uint64_t FLastId = 0;
};

// The one manager of the process, created on first use and kept until unload.
TQBTRef<IQBTProcessDlgManager> GetProcessDlgManager();

// Receives the totals after every change of the running instances; the progress dialog's unit
// sets it to ShowProgress. Unset, the manager only keeps its data.
using TQBTProgressHook = void (*)(int32_t Position, int32_t Max);
extern TQBTProgressHook ProgressHook;

} // namespace qbt
