#include <QtTest>
class TestRenderopengl : public QObject { Q_OBJECT };
QTEST_MAIN(TestRenderopengl)
#include "tst_render_opengl.moc"
