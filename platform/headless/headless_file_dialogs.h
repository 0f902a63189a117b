// The file and folder dialogs of the headless host. Each dialog prints what it
// was asked and how it was answered as one line on the output stream:
//   [dialog open] title=T | folder=F | filters=DESC (PATTERN), ... | extension=E | name=N | multiple=0 => ANSWER
//   [dialog save] title=T | folder=F | filters=... | extension=E | name=N => ANSWER
//   [dialog folder] title=T | folder=F | owner=ID | files=0 | edit=0 => ANSWER
// and answers with the next queued answer (HeadlessAnswers):
//   open    one path, or with multiple several joined by "^^"
//   save    a path, optionally followed by "|N", the filter chosen (counted from 1)
//   folder  a path
//   "cancel" (any letter case) or an empty answer cancels; so does an empty queue.
// Relative paths are taken from the dialog's initial folder, or the current
// folder when it has none, as a name typed into a dialog would be; the save
// dialog adds the default extension to a name without one. An answer the
// dialog could not give (several files for a single choice, a filter it does
// not have) is used up, the line says why, and the dialog is cancelled.
#pragma once

#include <ostream>

#include "platform/file_dialogs.h"
#include "platform/headless/headless_answers.h"

namespace ixo::platform {

class HeadlessFileDialogs : public FileDialogs {
 public:
  HeadlessFileDialogs(std::ostream& out, HeadlessAnswers& answers) : out_(out), answers_(answers) {}

  std::vector<std::string> Open(const FileDialogRequest& request) override;
  std::optional<SaveAnswer> Save(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const FolderDialogRequest& request) override;

 private:
  std::ostream& out_;
  HeadlessAnswers& answers_;
};

}  // namespace ixo::platform
