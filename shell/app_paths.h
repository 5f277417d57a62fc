#pragma once
#include <QString>

namespace shell {
// The program folder: TALLYRA_HOME when set, else the folder of the executable;
// no trailing separator.
QString program_folder();
// Folders and files beside the program.
QString data_dir();
QString template_file();  // data/erpdata
QString backup_dir();     // bak
QString temp_dir();       // temp
QString settings_file();  // <executable name>.ini
}  // namespace shell
