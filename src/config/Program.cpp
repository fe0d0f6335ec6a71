/*
 * Holds the single program-wide Program value, made on the first call to program().
 */
#include "config/Program.h"

namespace morvale {

Program& program()
{
    static Program instance;
    return instance;
}

} // namespace morvale
