// The program's first windows are made before the OpenGL library is loaded
// and draw by raster; after openGLReady() windows hold OpenGL children that
// share with the context the web engine takes, and show what they draw.

#include "platform/openglstart.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

namespace {

class CFilledGLWidget : public QOpenGLWidget
{
public:
    using QOpenGLWidget::QOpenGLWidget;
    int painted = 0;

protected:
    void paintGL() override
    {
        QOpenGLFunctions *f = context()->functions();
        f->glClearColor(0.0f, 0.5f, 1.0f, 1.0f);
        f->glClear(GL_COLOR_BUFFER_BIT);
        ++painted;
    }
};

// The child's clear colour, allowing for the rounding of 0.5.
bool isFill(const QColor &c)
{
    return c.red() == 0 && qAbs(c.green() - 128) <= 1 && c.blue() == 255;
}

bool waitExposed(QWidget *w)
{
    return QTest::qWaitForWindowExposed(w, 30000);
}

} // namespace

class TestOpenGLStart : public QObject
{
    Q_OBJECT

private slots:
    void firstWindowDrawsByRaster();
    void laterWindowsHoldOpenGL();
};

void TestOpenGLStart::firstWindowDrawsByRaster()
{
    QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    QVERIFY2(shared, "the web engine needs a shared context to be set up before the application object");
    QVERIFY2(!shared->isValid(), "the application object created the shared context");
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));

    QWidget first;
    first.resize(200, 120);
    first.setStyleSheet(QStringLiteral("background: #20a040"));
    first.show();
    QVERIFY(waitExposed(&first));
    QCOMPARE(first.windowHandle()->surfaceType(), QSurface::RasterSurface);
    QVERIFY(!shared->isValid());
    vymtest::saveScreenshot(&first, QStringLiteral("opengl_start_first_window"));
}

void TestOpenGLStart::laterWindowsHoldOpenGL()
{
    QWidget early;
    early.resize(160, 100);
    early.show();
    QVERIFY(waitExposed(&early));

    vym::platform::openGLReady();
    QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    QVERIFY(shared);
    QVERIFY2(shared->isValid(), "the shared context was not created");
    // Once: a second call keeps the same context.
    vym::platform::openGLReady();
    QCOMPARE(QOpenGLContext::globalShareContext(), shared);

    QWidget later;
    later.resize(240, 160);
    auto *layout = new QVBoxLayout(&later);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *gl = new CFilledGLWidget(&later);
    layout->addWidget(gl);
    later.show();
    QVERIFY(waitExposed(&later));
    QCOMPARE(later.windowHandle()->surfaceType(), QSurface::RasterGLSurface);
    QTRY_VERIFY_WITH_TIMEOUT(gl->painted > 0, 30000);
    QVERIFY(gl->context());
    QVERIFY2(QOpenGLContext::areSharing(gl->context(), shared),
             "the window's OpenGL does not share with the web engine's context");

    // What the child drew reaches the screen through the window's composition.
    const QPoint centre = gl->mapToGlobal(gl->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(
        isFill(later.screen()->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage().pixelColor(0, 0)), 30000);
    vymtest::saveScreenshot(&later, QStringLiteral("opengl_start_later_window"));
}

int main(int argc, char **argv)
{
    // As the program does, before the application object.
    vym::platform::deferOpenGL();
    QApplication app(argc, argv);
    TestOpenGLStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_opengl_start.moc"
