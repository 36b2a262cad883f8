// A stand-in for a plug-in: a shared library made from the core that names a few functions of
// its own. Everything else it holds (the log, the parameters, the hooks) stays its own, whatever
// other library made from the core shares the process.
#include "geometry/qbtIDFPolygons.h"
#include "idf/qbtIDFLog.h"
#include "idf/qbtIDFModel.h"
#include "idf/qbtIDFParams.h"

#define QBT_TWIN_EXPORT extern "C" __attribute__((visibility("default")))

using namespace qbt;

QBT_TWIN_EXPORT int TwinAddLogEntry(const char* Text) {
  GetLog().AddMessage(lkExportWarnings, Text);
  return GetLog().Count();
}

QBT_TWIN_EXPORT int TwinLogCount() {
  return GetLog().Count();
}

QBT_TWIN_EXPORT void TwinSetFileName(const char* Name) {
  GetParams().FileName = Name;
}

QBT_TWIN_EXPORT const char* TwinFileName() {
  return GetParams().FileName.c_str();
}

// The host's rules as a plug-in's load installs them: every pair is the same value, and every
// value rounds to Rounded.
QBT_TWIN_EXPORT void TwinInstallHooks(double Rounded) {
  SameValueHook = [](long double, long double) { return true; };
  RoundHook = [Rounded](int, long double) { return static_cast<long double>(Rounded); };
}

QBT_TWIN_EXPORT int TwinIsSameValue(double A, double B) {
  return IsSameValue(A, B) ? 1 : 0;
}

QBT_TWIN_EXPORT double TwinRound(double X) {
  return static_cast<double>(RoundToPrecision(X));
}

// Reads a board text; 0 when it reads, else the line where reading stopped. The system's error
// must still be caught as such inside the library.
QBT_TWIN_EXPORT int TwinReadBoard(const char* Text) {
  TQBTIDFFile File;
  try {
    File.BoardFile.LoadFromText(Text);
    return 0;
  } catch (const Exception&) {
    return ReadPosition.Line;
  }
}
