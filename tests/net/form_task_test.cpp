// Form posts and uploads: multipart bodies as the server receives them.
#include <gtest/gtest.h>

#include <string>

#include "NetTestSupport.h"
#include "net/PostCommunicationTask.h"

using nettest::fetchRecord;
using nettest::NetTest;
using nettest::Record;
using nettest::Result;

namespace {

using FormTaskTest = NetTest;

// Four addField calls give three parts: the second "b" replaces the first. Names sort by byte
// value, so upper case "B" (66) comes before "a" (97) and "b" (98). An empty value is still sent
// as a part, and a line break inside a value arrives unchanged.
TEST_F(FormTaskTest, FieldsGoOutInAscendingNameOrder) {
    auto* task = new PostCommunicationTask(url("/form?tag=fields&reply=ok").c_str());
    EXPECT_EQ(task->getWorkerSlot(), 2);
    task->addField("b", "first b");
    task->addField("a", "line one\r\nline two");
    task->addField("b", "second b");
    task->addField("B", "");
    int id = task->getTaskID();
    manager->addTask(task);
    Result result = finish(id);
    ASSERT_EQ(result.status, 0) << result.message;
    // The server does answer "ok", but this task reports no response.
    EXPECT_FALSE(result.hasResponse);

    Record record = fetchRecord("fields");
    ASSERT_TRUE(record.found);
    EXPECT_EQ(record.method, "POST");
    ASSERT_EQ(record.parts.size(), 3u);
    EXPECT_EQ(record.parts[0].name, "B");
    EXPECT_EQ(record.parts[0].content, "");
    EXPECT_EQ(record.parts[1].name, "a");
    EXPECT_EQ(record.parts[1].content, "line one\r\nline two");
    EXPECT_EQ(record.parts[2].name, "b");
    EXPECT_EQ(record.parts[2].content, "second b");
    for (const Record::Part& part : record.parts) {
        EXPECT_FALSE(part.hasFilename);
    }
    ASSERT_EQ(record.header("Content-Type").size(), 1u);
    // Only the start is compared, because the boundary that follows is chosen for the request.
    EXPECT_EQ(record.header("Content-Type")[0].rfind("multipart/form-data; boundary=", 0), 0u);
}

TEST_F(FormTaskTest, UploadSendsTheFileUnderItsName) {
    std::string path = scratchDir() + "/report 1.bin";
    std::string bytes;
    // 7 and 256 share no factor, so the pattern runs through all 256 byte values before repeating,
    // zero, CR and LF included. Text handling on the way would show up as a difference.
    for (int i = 0; i < 5000; ++i) {
        bytes += static_cast<char>((i * 7) & 255);
    }
    nettest::writeFile(path, bytes);
    manager->uploadFile(path.c_str(), url("/upload?tag=upload&reply=ok").c_str());
    // The ID is taken from the counter of task IDs, so no other task may be created between the
    // upload call and this line.
    int id = CommunicationTask::m_total_id.load();
    ASSERT_NE(manager->getTask(id), nullptr);
    EXPECT_EQ(manager->getTask(id)->getWorkerSlot(), 2);
    Result result = finish(id);
    ASSERT_EQ(result.status, 0) << result.message;

    Record record = fetchRecord("upload");
    ASSERT_TRUE(record.found);
    ASSERT_EQ(record.parts.size(), 1u);
    EXPECT_EQ(record.parts[0].name, "filename");
    EXPECT_TRUE(record.parts[0].hasFilename);
    // Only the last path component is sent, with its space kept and without the scratch folder.
    EXPECT_EQ(record.parts[0].filename, "report 1.bin");
    EXPECT_TRUE(record.parts[0].content == bytes);
}

// The missing file is not refused when the task is queued. It surfaces as a libcurl error above
// 3000, unlike the status 1 of a download that cannot open its destination.
TEST_F(FormTaskTest, UploadOfAMissingFileFailsTheTransfer) {
    std::string path = scratchDir() + "/absent.bin";
    manager->uploadFile(path.c_str(), url("/upload?tag=absent&reply=ok").c_str());
    Result result = finish(CommunicationTask::m_total_id.load());
    EXPECT_GT(result.status, 3000);
    EXPECT_FALSE(result.message.empty());
}

}  // namespace
