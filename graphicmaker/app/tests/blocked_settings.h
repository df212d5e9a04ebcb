#pragma once
// The end of the graphic creator's window (and of the font editor's, which
// is one) when the settings written then cannot be written: a folder stands
// where GRAPHICMAKER.INI should be, so that the write fails, also as root.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "graphicmaker/graphic_data.h"

// The zoom is changed first: settings that did not change are not written.
template <class Form>
void CloseWithSettingsBlocked(std::unique_ptr<Form>& form, const std::string& folder) {
    const std::string ini = folder + "GRAPHICMAKER.INI";
    gm::GraphicData().ZoomFactor += 1;
    std::filesystem::remove_all(ini);
    std::filesystem::create_directory(ini);
    EXPECT_TRUE(form->close());
    EXPECT_NO_THROW(form.reset());
}
