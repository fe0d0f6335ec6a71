#pragma once

namespace morvale {

// The one status code space of programs.P_CHECKED_OUT, gages.CheckedOut and gagemaster.CheckedOut.
enum KitStatus : int {
    ksNoKit = 0,
    ksMachine = 1,
    ksUsed = 2,
    ksNotInLibrary = 6,
    ksMachineIncomplete = 10,
    ksCalibration = 15,
    ksCrib = 16,
    ksCribIncomplete = 17,
    ksPermanent = 18,
};

} // namespace morvale
