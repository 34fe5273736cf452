#pragma once
#include "Drafts.h"
#include "IniFile.h"
#include "MainWindowParts.h"
#include "MessageBoxRecorder.h"
#include "TempDir.h"
#include "frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ")";
}
inline void PrintTo(const QSize& size, std::ostream* out)
{
    *out << "QSize(" << size.width() << ", " << size.height() << ")";
}

// A program folder with pictures and settings of the test's choosing, and
// the real main window started over it.
class ViewerFixture : public ::testing::Test {
protected:
    // Drafts live in the test program's one cache folder: a draft one test
    // left at its window's end would be restored, and asked about, by the
    // next test's window.
    ViewerFixture() { ForgetDrafts(); }
    ~ViewerFixture() override { ForgetDrafts(); }
    static void ForgetDrafts()
    {
        std::error_code ignored;
        std::filesystem::remove_all(TDraftStore::DefaultFolder(), ignored);
    }

    // A JPEG of the given natural size; a gradient, so scaling shows.
    std::string Jpeg(const std::string& name, int width, int height)
    {
        const std::string path = dir.Write(name, "");
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = qRgb(x * 255 / width, y * 255 / height, 128);
        }
        EXPECT_TRUE(image.save(QString::fromStdString(path), "JPG"));
        return path;
    }
    // The list file, so that the window shows exactly these pictures in
    // this order instead of scanning.
    void List(const std::vector<std::string>& paths)
    {
        std::string text;
        for (const auto& path : paths)
            text += path + "\r\n";
        dir.Write("ScanFiles.ini", text);
    }
    TIniFile Settings() const { return TIniFile(dir.File("tavrin.ini")); }
    // Settings most tests want: a fixed window, no saved index, no wrap.
    void Defaults(bool docVisible, int slideDelay = 3000, int sequence = 1, bool repeat = false)
    {
        TIniFile ini = Settings();
        ini.WriteInteger("Form", "Top", 0);
        ini.WriteInteger("Form", "Left", 0);
        ini.WriteInteger("Form", "Width", 686);
        ini.WriteInteger("Form", "Height", 700);
        ini.WriteInteger("Form", "PreviewHeight", 400);
        ini.WriteBool("Form", "DocVisible", docVisible);
        ini.WriteBool("View", "SaveIndex", false);
        ini.WriteInteger("View", "SlideDelay", slideDelay);
        ini.WriteInteger("View", "SeguenceType", sequence);
        ini.WriteBool("View", "Repeat", repeat);
        ini.UpdateFile();
    }
    std::unique_ptr<TciMain> Start()
    {
        auto window = std::make_unique<TciMain>(dir.File("tavrin"));
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QApplication::processEvents();
        EXPECT_TRUE(WaitForScan(*window));
        return window;
    }
    // Hides the diary panel and sizes the window so that the preview area
    // is exactly size.
    static void PreviewOf(TciMain& window, QSize size)
    {
        if (!Part<QWidget>(window, "Panel1")->isHidden())
            Command(window, "ppmVisableDoc")->trigger();
        window.resize(size);
        ASSERT_EQ(Part<QWidget>(window, "pbPreview")->size(), size);
    }
    static bool WaitUntil(const std::function<bool()>& condition, int ms = 2000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < ms)
            QTest::qWait(5);
        return condition();
    }

    TempDir dir;
    MessageBoxRecorder boxes;
};
