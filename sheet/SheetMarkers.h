#pragma once
// Where each item of the character sheet is printed: rectangles in twips from the top-left
// corner of its page (15 twips to an image pixel). Header-only so that the page-image
// generator in tools/ draws its fields from the same table.

namespace SheetMarkers {

struct Spec {
    const char* name;   // objectName of the marker; "_i" for index i of an array
    int left;
    int top;
    int width;
    int height;
};

// Front page (660 x 1028 pixels).
inline constexpr Spec kRecto[] = {
    {"shpJoueur", 2640, 1215, 4800, 285},
    {"shpPerso", 1635, 1605, 2550, 270},
    {"shpEthnie", 5115, 1605, 2310, 270},
    {"shpSexe", 1290, 1980, 240, 270},
    {"shpTaillePoids", 3690, 1965, 1050, 255},
    {"shpYeux", 5820, 1965, 1605, 270},
    {"shpDistrict", 1290, 2340, 2220, 270},
    {"shpAge", 4275, 2355, 435, 255},
    {"shpCheveux", 5820, 2340, 1620, 270},
    {"shpProfil", 1290, 2700, 2310, 270},
    {"shpGrade", 4830, 2700, 2595, 270},
    {"shpCaract_0", 360, 3990, 435, 255},
    {"shpCaract_1", 360, 4740, 435, 255},
    {"shpCaract_2", 360, 5445, 435, 255},
    {"shpCaract_3", 360, 6180, 435, 255},
    {"shpCaract_4", 1845, 3990, 435, 255},
    {"shpCaract_5", 1845, 4725, 435, 255},
    {"shpCaract_6", 1845, 5445, 435, 255},
    {"shpCaract_7", 1845, 6180, 435, 255},
    {"shpEV", 3210, 3990, 435, 255},
    {"shpR", 3210, 4725, 435, 255},
    {"shpSF", 3210, 5445, 435, 255},
    {"shpMutaCateg", 2805, 7050, 3285, 315},
    {"shpMutaName", 1125, 7455, 4965, 315},
    {"shpMutaDescro", 240, 7800, 5850, 1245},
    {"shpParticulSign", 6375, 7440, 3270, 1605},
    {"shpLangValue_0", 1560, 9720, 270, 255},
    {"shpLangValue_1", 1560, 10080, 270, 255},
    {"shpLangValue_2", 1560, 10485, 270, 255},
    {"shpOtherLang", 300, 10500, 1095, 255},
    {"shpContact", 2760, 9270, 6930, 1500},
};

// Back page (657 x 1024 pixels).
inline constexpr Spec kVerso[] = {
    {"shpValues_0", 60, 1350, 480, 6330},
    {"shpNames_0", 1065, 1350, 2280, 6330},
    {"shpValues_1", 3225, 1080, 480, 6600},
    {"shpNames_1", 4230, 1080, 2280, 6600},
    {"shpValues_2", 6405, 1080, 480, 6600},
    {"shpNames_2", 7410, 1080, 2280, 6600},
    {"shpMartialArt", 720, 7935, 8955, 1710},
    {"shpMatos", 3690, 10215, 5985, 3765},
};

inline constexpr int kRectoWidth = 660;
inline constexpr int kRectoHeight = 1028;
inline constexpr int kVersoWidth = 657;
inline constexpr int kVersoHeight = 1024;

inline constexpr const char* kRectoResource = ":/sheet/recto.bmp";
inline constexpr const char* kVersoResource = ":/sheet/verso.bmp";

} // namespace SheetMarkers
