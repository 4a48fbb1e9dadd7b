// The ring queue against std::deque as its model: random runs of adding at either end and
// taking from the front, across the buffer's growth and its wrapping around.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>

#include "text/ring_queue.h"

using platform::RingQueue;

namespace {

TEST(RingQueueTest, BehavesAsADequeUsedFromTheFront)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        RingQueue<std::string> queue;
        std::deque<std::string> model;
        for (int step = 0; step < 2000; ++step) {
            std::string value = std::to_string(step);
            switch (random() % 5) {
            case 0:
            case 1:
                queue.push_back(value);
                model.push_back(value);
                break;
            case 2:
                queue.push_front(value);
                model.push_front(value);
                break;
            default:
                if (!model.empty()) {
                    ASSERT_EQ(queue.front(), model.front()) << "step " << step;
                    queue.pop_front();
                    model.pop_front();
                }
            }
            ASSERT_EQ(queue.size(), model.size()) << "step " << step;
            ASSERT_EQ(queue.empty(), model.empty());
            if (!model.empty()) {
                ASSERT_EQ(queue.back(), model.back()) << "step " << step;
            }
            if (step % 500 == 499) {
                queue.clear();
                model.clear();
            }
        }
    }
}

}  // namespace
