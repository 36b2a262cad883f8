// Two shared libraries made from the core, loaded into one process the way that shares the most
// (RTLD_GLOBAL), as two plug-ins of one host are: neither sees the other's log, parameters, hooks
// or read position.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

namespace {

class TTwin {
public:
  explicit TTwin(const char* Path) : FHandle(dlopen(Path, RTLD_NOW | RTLD_GLOBAL)) {
    if (FHandle == nullptr) {
      throw std::runtime_error(dlerror());
    }
  }
  ~TTwin() { dlclose(FHandle); }
  TTwin(const TTwin&) = delete;
  TTwin& operator=(const TTwin&) = delete;

  // The function Name of this library (the other exports one of the same name).
  template <class TFunction>
  TFunction* Get(const char* Name) const {
    void* Symbol = dlsym(FHandle, Name);
    if (Symbol == nullptr) {
      throw std::runtime_error(std::string("no export ") + Name);
    }
    return reinterpret_cast<TFunction*>(Symbol);
  }

  int AddLogEntry(const char* Text) const { return Get<int(const char*)>("TwinAddLogEntry")(Text); }
  int LogCount() const { return Get<int()>("TwinLogCount")(); }
  void SetFileName(const char* Name) const { Get<void(const char*)>("TwinSetFileName")(Name); }
  std::string FileName() const { return Get<const char*()>("TwinFileName")(); }
  void InstallHooks(double Rounded) const { Get<void(double)>("TwinInstallHooks")(Rounded); }
  bool IsSameValue(double A, double B) const {
    return Get<int(double, double)>("TwinIsSameValue")(A, B) != 0;
  }
  double Round(double X) const { return Get<double(double)>("TwinRound")(X); }
  int ReadBoard(const char* Text) const { return Get<int(const char*)>("TwinReadBoard")(Text); }

private:
  void* FHandle;
};

TEST(TwoPluginsInOneProcess, EachKeepsItsOwnState) {
  const TTwin A(QBT_TWIN_A);
  const TTwin B(QBT_TWIN_B);

  EXPECT_EQ(A.AddLogEntry("first of A"), 1);
  EXPECT_EQ(A.AddLogEntry("second of A"), 2);
  EXPECT_EQ(B.LogCount(), 0);
  EXPECT_EQ(B.AddLogEntry("first of B"), 1);
  EXPECT_EQ(A.LogCount(), 2);

  A.SetFileName("a.emn");
  EXPECT_EQ(B.FileName(), "unknown.brd");
  B.SetFileName("b.brd");
  EXPECT_EQ(A.FileName(), "a.emn");

  A.InstallHooks(42);
  EXPECT_TRUE(A.IsSameValue(1, 2));
  EXPECT_EQ(A.Round(1.23456), 42);
  EXPECT_FALSE(B.IsSameValue(1, 2)); // B still compares by its own default rule
  EXPECT_TRUE(B.IsSameValue(1.00001, 1.00002));
  EXPECT_DOUBLE_EQ(B.Round(1.23456), 1.2346);

  // Each reads with its own position and catches its own errors: B's failure on line 3 leaves
  // A's next read where A's text stops.
  EXPECT_EQ(B.ReadBoard(".HEADER\r\nBOARD_FILE 3.0 s 2009/05/12 1\r\nb INCH\r\n"), 3);
  EXPECT_EQ(A.ReadBoard(".HEADER\r\n"), 1);
}

} // namespace
