#pragma once
// Where the suite's programs find each other and the files shipped with
// them. One rule for every program:
// - a sibling program (the graphic creator, the font editor, the scheduler,
//   the preview program) is found beside the running program's own file,
//   then in the program folder, then on PATH;
// - settings and documents come from the program folder the program was
//   given (--program-folder, or the folder it was started in), and a
//   program started by another is started in that folder;
// - a file shipped with the programs (a stamp file, a manual, the fonts) is
//   taken from the program folder when the operator keeps one there, else
//   from beside the running program's file.
#include <string>
#include <vector>

// The folder that holds the running program's siblings, with a closing '/':
// the folder of the running program's file unless SetSiblingProgramFolder
// named another.
std::string SiblingProgramFolder();
// Names the folder of the siblings (a test's stand-in programs); "" goes
// back to the folder of the running program's file.
void SetSiblingProgramFolder(const std::string& folder);

// The program file of the sibling program name, by the rule above; "" when
// it is found nowhere.
std::string FindSiblingProgram(const std::string& name, const std::string& programFolder);

// The text of the message a launch shows when FindSiblingProgram found
// nothing.
std::string SiblingProgramMissingText(const std::string& name);

// A file shipped beside the programs, by the rule above (found without
// regard to case); "" when neither folder holds it.
std::string FindShippedFile(const std::string& name, const std::string& programFolder);

// The program folder of a program started with these arguments: the folder
// after "--program-folder" (or "--program-folder=<folder>"), else the
// current folder; with a closing '/'. The option is taken out of args.
std::string TakeProgramFolderOption(std::vector<std::string>& args);
