#pragma once

#include <QString>

namespace morvale {

struct AppConfig;
class Dataset;
class GageAlternates;
class TGageChoice;
class TSingleImage;

// The kit grid's popup commands on the current kit line, each giving its answer for the status bar: Choose
// Alternate shows the library gages of the line's serial in the alternates window, Show Picture the line's
// picture. Database and picture errors are thrown.
class KitLineCommands final
{
public:
    KitLineCommands(Dataset& kitLines, GageAlternates& alternates, const AppConfig& config);

    QString chooseAlternate(TGageChoice& window);
    // window may be null: the picture is then shown by ShowImageFile's own window.
    QString showPicture(TSingleImage* window);

private:
    Dataset& m_kitLines;
    GageAlternates& m_alternates;
    const AppConfig& m_config;
};

} // namespace morvale
