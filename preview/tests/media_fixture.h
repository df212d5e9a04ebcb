#pragma once
// A program folder of its own for each media test, the message boxes and
// questions recorded (questions answered from a queue), and sample media:
// pictures made with QImage, sign image files written with the model's
// writer and videos made by ffmpeg.
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QWidget>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "base/report.h"
#include "base/stream.h"
#include "model/image_format.h"
#include "model/program_data.h"
#include "preview/tests/video_samples.h"

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = ProgramData();
        char pattern[] = "/tmp/media_forms_XXXXXX";
        folder = std::string(::mkdtemp(pattern)) + "/";
        ProgramData().ProgramFolder = folder;
        ProgramData().SignColorMode = 253;
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon) {
            // The image file reader notes a missing error picture once.
            if (text.find("ErrorLogo") == std::string::npos) messages.push_back(caption + ": " + text);
        });
        SetQuestionHandler([this](const std::string& text, const std::string& caption, TReportButtons) {
            questions.push_back(caption + ": " + text);
            if (answers.empty()) return TReportAnswer::No;
            const TReportAnswer a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    void TearDown() override {
        SetReportHandler(nullptr);
        SetQuestionHandler(nullptr);
        ProgramData() = saved_;
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // A picture file of one colour (format by the extension: BMP or JPG).
    std::string Picture(const std::string& name, int w, int h, QColor colour = QColor(200, 40, 40)) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        const std::string path = folder + name;
        const std::string ext = QFileInfo(QString::fromStdString(name)).suffix().toUpper().toStdString();
        EXPECT_TRUE(image.save(QString::fromStdString(path), ext == "BMP" ? "BMP" : "JPG"));
        return path;
    }
    // A true-colour sign image file with a picture of each size, picture k
    // filled with colour 0x10 x (k + 1) in red.
    std::string SignImage(const std::string& name, const std::vector<std::pair<int, int>>& sizes) {
        std::vector<TImagePicture> pictures;
        for (size_t k = 0; k < sizes.size(); ++k) {
            TImagePicture p;
            p.name = "LOGO000" + std::to_string(k);
            p.width = static_cast<uint16_t>(sizes[k].first);
            p.height = static_cast<uint16_t>(sizes[k].second);
            p.values.assign(static_cast<size_t>(p.width) * p.height, 0x10u * static_cast<uint32_t>(k + 1));
            pictures.push_back(p);
        }
        const std::string path = folder + name;
        TFileStream file(path, fmCreate);
        WriteImageFile(file, kImageTrueColour, pictures);
        return path;
    }
    // ffmpeg's test picture (H.264 baseline, or MPEG-4 part 2 for ".avi"
    // names beginning with "m4_"), copied into the program folder.
    std::string Video(const std::string& name, int w, int h, int rate, double seconds,
                      const std::string& encoder = "-c:v libx264 -profile:v baseline -pix_fmt yuv420p") {
        const std::string made = TVideoSamples::Shared().Make(name, w, h, rate, seconds, encoder);
        EXPECT_FALSE(made.empty()) << "the ffmpeg command-line tool makes the sample videos";
        const std::string path = folder + name;
        std::error_code ec;
        std::filesystem::copy_file(made, path, std::filesystem::copy_options::overwrite_existing, ec);
        return path;
    }
    // Saves a screenshot of a window into the build tree.
    static void Screenshot(QWidget& window, const std::string& name) {
        QDir().mkpath(SIGN_SCREENSHOT_DIR);
        window.show();
        QApplication::processEvents();
        EXPECT_TRUE(window.grab().save(QString(SIGN_SCREENSHOT_DIR) + "/" + QString::fromStdString(name) + ".png"));
    }

    std::string folder;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::deque<TReportAnswer> answers;

private:
    TProgramData saved_;
};
