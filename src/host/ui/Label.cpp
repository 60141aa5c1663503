/*
 * Holds the word tables that let data name a text alignment or a font style. Each table is built
 * on the first call and then shared by reference, so its address stays good until the program
 * ends. The numbers must follow the order of the enumerators in TextAlignment and FontStyle.
 */
#include "host/ui/Label.h"

namespace host {

const EnumInfo& textAlignmentNames() {
    // An alignment number is row * 3 + column, counted from the top left: "lower-center" is 2 * 3
    // + 1 = 7.
    static const EnumInfo info{
        "text alignment",
        {
            {"upper-left", 0},    {"upper-center", 1}, {"upper-right", 2}, {"middle-left", 3},
            {"middle-center", 4}, {"middle-right", 5}, {"lower-left", 6},  {"lower-center", 7},
            {"lower-right", 8},   {"UpperLeft", 0},    {"UpperCenter", 1}, {"UpperRight", 2},
            {"MiddleLeft", 3},    {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6},
            {"LowerCenter", 7},   {"LowerRight", 8},   {"left", 3},        {"center", 4},
            {"right", 5},
        }};
    return info;
}

const EnumInfo& fontStyleNames() {
    static const EnumInfo info{"font style",
                               {{"normal", 0},
                                {"bold", 1},
                                {"italic", 2},
                                {"bold-italic", 3},
                                {"Normal", 0},
                                {"Bold", 1},
                                {"Italic", 2},
                                {"BoldItalic", 3}}};
    return info;
}

}  // namespace host
