#pragma once

// What the engine-drawn layout tests share: the simulated engine signed in,
// a stand-in in-call window of 1924 x 1122 (a 1920 x 1080 video area under a
// 40 px title strip) holding the layout manager, and a joined demo meeting.

#include <QtTest>

#include "meetingfortests.h"
#include "tests/views/incall/incallfixture.h"
#include "views/incall/layout/layoutpeoplesettingdlg.h"
#include "views/incall/nativecell/layoutcelldlg.h"

namespace layouttest {

using namespace incalltest;
using kx_app::views::CLayoutCellDlg;
using kx_app::views::CLayoutPeopleSettingDlg;

struct Host {
    QWidget window;
    CLayoutPeopleSettingDlg *manager = nullptr;

    explicit Host(const QPoint &pos = QPoint(0, 0), double scale = 1.0, const QSize &area = QSize(1920, 1080))
    {
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.setStyleSheet(QStringLiteral("background-color: #1c1e20;"));
        const QRect g(pos, area + QSize(4, 42));
        window.setGeometry(g);
        manager = new CLayoutPeopleSettingDlg(&window, cc(), lm(), vymtest::meetingModel());
        manager->updateScale(scale);
        manager->setParentTitleBarHeight(40);
        manager->onParentResized(g);
        manager->move(2, 40);
        manager->onParentMoved(g.x(), g.y());
        window.show();
        manager->show(); // the in-call window shows its manager when a call starts
    }
};

inline bool joinDemo(const char *number = "1000001")
{
    cc()->joinConf(number, "Demo User", QString(), 0, 1);
    return QTest::qWaitFor([] { return cc()->m_callStatus == enums::Connected; }, 10000);
}

inline bool journalHas(const QString &prefix)
{
    for (const QString &e : journal())
        if (e.startsWith(prefix))
            return true;
    return false;
}

inline int siteIndexOfCell(CLayoutPeopleSettingDlg *m, CLayoutCellDlg *cell)
{
    const auto &li = m->layoutIndication();
    for (unsigned i = 0; i < li.sites_size; ++i)
        if (m->cellForWindow(li.sites[i].window) == cell)
            return int(i);
    return -1;
}

inline CLayoutCellDlg *cellOfSite(CLayoutPeopleSettingDlg *m, int site)
{
    return m->cellForWindow(m->layoutIndication().sites[site].window);
}

} // namespace layouttest
