#include <QtTest>
class TestRenderwidgets : public QObject { Q_OBJECT };
QTEST_MAIN(TestRenderwidgets)
#include "tst_render_widgets.moc"
