// F, --fit and the up axis: the fitted sphere's place in an area, and real models fitted and stood up.
#include "app/view_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "session.h"

using namespace quorvex;

TEST(ViewFit, TheSphereLiesInTheMiddleOfTheAreaWithItsMargin)
{
    struct Case {
        const char* name;
        double radius, width, height;
    };
    const Case cases[] = {
        {"the viewer's frame", 1.0, FRAME_WIDTH, VISIBLE_FRAME_ROWS},
        {"a tall thumbnail", 2.5, 128, 256},
        {"a large sphere", 1e6, 900, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewFit fit = FitSphere(c.radius, c.width, c.height);
        const double margin = VIEW_FIT_MARGIN * std::min(c.width, c.height);
        EXPECT_EQ(fit.centreX, static_cast<float>(c.width / 2));
        EXPECT_EQ(fit.centreY, static_cast<float>(c.height / 2));
        // Across the smaller side the sphere reaches the margin on both sides; across the other it stays
        // inside it.
        const double reach = c.radius * fit.scale;
        EXPECT_NEAR(reach, std::min(c.width, c.height) / 2 - margin, 1e-3 * reach);
        EXPECT_LE(reach, std::max(c.width, c.height) / 2 - margin);
    }
    for (const double none : {0.0, std::numeric_limits<double>::infinity(), std::nan(""), 1e-40}) {
        SCOPED_TRACE(none);
        const ViewFit fit = FitSphere(none, 900, 600);
        EXPECT_EQ(fit.scale, 300.0f); // no usable size: the start scale
        EXPECT_EQ(fit.centreY, 300.0f);
    }
}

TEST(ViewFit, FitsEveryVertexAndNotTheNonFiniteOnes)
{
    auto model = std::make_unique<ModelStore>();
    ResizeModel(*model, 3, 0);
    model->vertices[0] = {0.5f, -0.5f, 0.0f};
    model->vertices[1] = {0.0f, 0.0f, -2.0f}; // the farthest from the origin, along the depth
    model->vertices[2] = {std::numeric_limits<float>::infinity(), 0.0f, 0.0f};
    EXPECT_EQ(BoundingRadius(*model), 2.0);
    model->vertexCount = 0;
    EXPECT_EQ(BoundingRadius(*model), 0.0);
}

#ifdef QUORVEX_MODELS_DIR

namespace {

using test::Session;

const std::string MODELS = QUORVEX_MODELS_DIR;

std::unique_ptr<Session> WithModel(const char* file, UpAxis up, bool fit = false)
{
    StartSettings settings;
    settings.scene = SceneLoadedModel;
    settings.mode = ModeNodes;
    settings.seed = 1;
    settings.upAxis = up;
    settings.fit = fit;
    return std::make_unique<Session>(settings, MODELS + "/" + file);
}

struct Reach {
    bool inside = true;    // every projected vertex within the frame's margin
    double farthest = 0.0; // the largest distance of a projected vertex from the centre
    std::string firstOutside;
};

// Draws the mesh at 8 x 8 angles about both axes and looks at where every vertex was projected.
Reach ReachAtEveryAngle(Session& run)
{
    const double margin = VIEW_FIT_MARGIN * VISIBLE_FRAME_ROWS - 0.01; // a hundredth for float rounding
    Reach reach;
    AppState& state = run.state();
    state.autoRotationStep = 0;
    for (int y = 0; y < 256; y += 32)
        for (int x = 0; x < 256; x += 32) {
            state.rotationY = y;
            state.rotationX = x;
            run.Script("", 1);
            const ModelStore& model = run.viewer->model;
            for (std::size_t i = 0; i < model.vertexCount; ++i) {
                const Float3& p = model.transformedVertices[i];
                reach.farthest = std::max(
                    reach.farthest, std::hypot(double{p.x} - state.centreX, double{p.y} - state.centreY));
                if (reach.inside && (p.x < margin || p.x > FRAME_WIDTH - margin || p.y < margin ||
                                     p.y > VISIBLE_FRAME_ROWS - margin)) {
                    reach.inside = false;
                    reach.firstOutside = "vertex " + std::to_string(i) + " at angles (" + std::to_string(y) +
                                         ", " + std::to_string(x) + "): (" + std::to_string(p.x) + ", " +
                                         std::to_string(p.y) + ")";
                }
            }
        }
    return reach;
}

} // namespace

// The meshes of real files that leave the 571 rows the window shows at the start scale lie inside the
// frame with the margin at every sampled angle once fitted, and nearly fill it at some angle.
TEST(ViewFit, RealModelsFittedStayInsideTheFrameAtEveryAngle)
{
    const double room = VISIBLE_FRAME_ROWS * (0.5 - VIEW_FIT_MARGIN);
    for (const char* file :
         {"3ds/cube_with_materials.3ds", "3ds/jeep1.3ds", "3ds/gear.3ds", "3ds/bunny-res1.3ds",
          "3ds/hubble.3ds", "asc/hammer03.asc", "asc/sphere01.asc"}) {
        SCOPED_TRACE(file);
        const auto start = WithModel(file, UpAxis::Auto);
        start->Script("key F", 1);
        const Reach reach = ReachAtEveryAngle(*start);
        EXPECT_TRUE(reach.inside) << reach.firstOutside;
        EXPECT_GT(reach.farthest, 0.85 * room);

        // --fit starts where F goes.
        const auto fitted = WithModel(file, UpAxis::Auto, true);
        EXPECT_EQ(fitted->state().scale, start->state().scale);
        EXPECT_EQ(fitted->state().centreY, start->state().centreY);
    }
    // Unfitted, a cube's corners leave the frame: the test above would see a fit that does nothing.
    const auto cube = WithModel("3ds/cube_with_materials.3ds", UpAxis::PlusY);
    EXPECT_FALSE(ReachAtEveryAngle(*cube).inside);
}

// The jeep was made in a z-up tool: auto stands it on its wheels, its roof (the file's largest z) at
// the top of the screen (the smallest frame y) and its wheels' bottom at the bottom.
TEST(ViewFit, AutoStandsAZUpFileUpright)
{
    const auto asRead = WithModel("3ds/jeep1.3ds", UpAxis::PlusY);
    const auto upright = WithModel("3ds/jeep1.3ds", UpAxis::Auto);
    const ModelStore& read = asRead->viewer->model;
    const ModelStore& stood = upright->viewer->model;
    ASSERT_EQ(read.vertexCount, stood.vertexCount);
    std::size_t roof = 0, floor = 0;
    float lowest = std::numeric_limits<float>::max(), highest = std::numeric_limits<float>::lowest();
    for (std::size_t i = 0; i < read.vertexCount; ++i) {
        if (read.vertices[i].z > read.vertices[roof].z)
            roof = i;
        if (read.vertices[i].z < read.vertices[floor].z)
            floor = i;
        lowest = std::min(lowest, stood.vertices[i].y);
        highest = std::max(highest, stood.vertices[i].y);
    }
    EXPECT_EQ(stood.vertices[roof].y, lowest);
    EXPECT_EQ(stood.vertices[floor].y, highest);
}

// U steps +y, -y, +z, -z and back; each step gives the mesh a start with that axis gives, and four
// give the start's mesh back. A 3DS file under auto starts at +z, so its first U gives -z.
TEST(ViewFit, UStepsTheUpAxisAsAStartWithItWould)
{
    const char* file = "3ds/cart_wheel.3DS";
    const auto run = WithModel(file, UpAxis::PlusY);
    const ModelStore& model = run->viewer->model;
    const auto vertices = [](const ModelStore& m) {
        return std::vector<Float3>(m.vertices.begin(), m.vertices.begin() + m.vertexCount);
    };
    const auto same = [](const std::vector<Float3>& a, const std::vector<Float3>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Float3& p, const Float3& q) {
            return p.x == q.x && p.y == q.y && p.z == q.z;
        });
    };
    const std::vector<Float3> first = vertices(model);
    for (const UpAxis axis : {UpAxis::MinusY, UpAxis::PlusZ, UpAxis::MinusZ}) {
        SCOPED_TRACE(std::string(UpAxisName(axis)));
        run->Script("key U", 1);
        EXPECT_EQ(run->state().upAxis, axis);
        EXPECT_TRUE(same(vertices(model), vertices(WithModel(file, axis)->viewer->model)));
        EXPECT_FALSE(same(vertices(model), first));
    }
    run->Script("key U", 1);
    EXPECT_EQ(run->state().upAxis, UpAxis::PlusY);
    EXPECT_TRUE(same(vertices(model), first));

    const auto automatic = WithModel(file, UpAxis::Auto);
    automatic->Script("key U", 1);
    EXPECT_EQ(automatic->state().upAxis, UpAxis::MinusZ);

    // Other scenes have no file to stand up.
    Session emblem;
    const std::vector<Float3> flat = vertices(emblem.viewer->model);
    emblem.Script("key U", 1);
    EXPECT_EQ(emblem.state().upAxis, UpAxis::PlusY);
    EXPECT_TRUE(same(vertices(emblem.viewer->model), flat));
}

#endif
