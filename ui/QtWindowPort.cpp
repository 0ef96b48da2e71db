#include "ui/QtWindowPort.h"

#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QStringList>

#include "display/Raster.h"
#include "ui/OrdelscopeMain.h"

namespace {
QString FromCore(const std::string& text) {
    return QString::fromStdString(text);
}
}  // namespace

QtWindowPort::QtWindowPort(TOrdelscope& window) : window_(window) {}

// Posted events of one receiver are delivered in the order they were posted, whatever thread
// posted them; a receiver that is gone drops them.
template <class Call>
void QtWindowPort::Post(Call&& call) {
    QMetaObject::invokeMethod(&window_, std::forward<Call>(call), Qt::QueuedConnection);
}

void QtWindowPort::AddLine(const std::string& text) {
    Post([&window = window_, line = FromCore(text)] { window.AddLine(line); });
}

void QtWindowPort::AppendToLastLine(const std::string& text) {
    Post([&window = window_, tail = FromCore(text)] { window.AppendToLastLine(tail); });
}

void QtWindowPort::ShowMessage(const std::string& text) {
    Post([&window = window_, message = FromCore(text)] { window.ShowMessage(message); });
}

void QtWindowPort::SetUnitName(const std::string& caption) {
    Post([&window = window_, name = FromCore(caption)] { window.UnitName->setText(name); });
}

void QtWindowPort::ShowRunState() {
    Post([&window = window_] { window.ShowRunState(); });
}

void QtWindowPort::ShowConnected() {
    Post([&window = window_] { window.ShowConnected(); });
}

void QtWindowPort::ShowDisconnected() {
    Post([&window = window_] { window.ShowDisconnected(); });
}

void QtWindowPort::EnableChannelGroups() {
    Post([&window = window_] {
        window.Ch1->setEnabled(true);
        window.Ch2->setEnabled(true);
    });
}

void QtWindowPort::RefreshCoupling() {
    Post([&window = window_] { window.RefreshCpl(); });
}

void QtWindowPort::EnableChannelGroup(int ch, bool enabled) {
    Post([&window = window_, ch, enabled] {
        if (ch == 1) window.Ch1->setEnabled(enabled);
        if (ch == 2) window.Ch2->setEnabled(enabled);
    });
}

void QtWindowPort::SetRecordLengthItems(const std::vector<std::string>& items) {
    QStringList texts;
    for (const std::string& item : items) texts << FromCore(item);
    Post([&window = window_, texts] { window.SetRecordLengthItems(texts); });
}

void QtWindowPort::RefreshAll() {
    Post([&window = window_] { window.RefreshAll(); });
}

int QtWindowPort::TrigLvlMarkerTop(int ch) {
    return trigLvlTop_[ch == 2 ? 1 : 0].load();
}

int QtWindowPort::TrigPointLeft() {
    return trigPointLeft_.load();
}

void QtWindowPort::NoteTrigLvlMarkerTop(int ch, int top) {
    trigLvlTop_[ch == 2 ? 1 : 0].store(top);
}

void QtWindowPort::NoteTrigPointLeft(int left) {
    trigPointLeft_.store(left);
}

void QtWindowPort::MoveCursorMarker(CursorMarker marker, int edge) {
    Post([&window = window_, marker, edge] { window.MoveCursorMarker(marker, edge); });
}

void QtWindowPort::PresentPlot(std::shared_ptr<const Raster> plot) {
    {
        std::lock_guard lock(plotMutex_);
        newestPlot_ = std::move(plot);
    }
    if (!plotPosted_.exchange(true)) Post([this] { ShowNewestPlot(); });
}

void QtWindowPort::ShowNewestPlot() {
    // Cleared before taking the picture: one that arrives after this point posts again.
    plotPosted_.store(false);
    std::shared_ptr<const Raster> plot;
    {
        std::lock_guard lock(plotMutex_);
        plot.swap(newestPlot_);
    }
    if (plot) window_.ShowPlot(std::move(plot));
}
