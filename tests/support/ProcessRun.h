// A program run as a process of its own, as a user runs it: for the tests and benchmarks that
// watch or time whole runs.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace qbt::test {

// This process's environment without the variables Drop(entry) says to leave out.
template <class TDrop>
std::vector<std::string> EnvironmentWithout(TDrop Drop) {
  std::vector<std::string> Env;
  for (char** E = environ; *E != nullptr; ++E) {
    const std::string V = *E;
    if (!Drop(V)) {
      Env.push_back(V);
    }
  }
  return Env;
}

// Runs Program with Args (its own name first) in Folder, with Env as its whole environment and
// nothing to read. Its output goes to OutFile (none: nowhere), its errors to ErrFile (none: where
// ours go). Its exit status; 128 + the signal that ended it; -1 where it did not start.
inline int RunProcess(const std::string& Program, std::vector<std::string> Args,
                      std::vector<std::string> Env, const std::string& Folder,
                      const std::string& OutFile, const std::string& ErrFile = {}) {
  std::vector<char*> Argv, Envp;
  for (std::string& A : Args) {
    Argv.push_back(A.data());
  }
  Argv.push_back(nullptr);
  for (std::string& E : Env) {
    Envp.push_back(E.data());
  }
  Envp.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  if (OutFile.empty()) {
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_addopen(&Actions, 1, OutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  if (!ErrFile.empty()) {
    posix_spawn_file_actions_addopen(&Actions, 2, ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  posix_spawn_file_actions_addchdir_np(&Actions, Folder.c_str());
  pid_t Child = 0;
  int Status = -1;
  if (posix_spawn(&Child, Program.c_str(), &Actions, nullptr, Argv.data(), Envp.data()) == 0) {
    waitpid(Child, &Status, 0);
    Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
  }
  posix_spawn_file_actions_destroy(&Actions);
  return Status;
}

} // namespace qbt::test
