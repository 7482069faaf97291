#pragma once
// The PowerSync protocol subset the app's sync core speaks: POST /sync/stream answers a stream of
// sync lines (BSON documents when the Accept header ranks application/vnd.powersync.bson-stream
// first, NDJSON otherwise) from the op log, and GET /write-checkpoint2.json hands out write
// checkpoints that the next checkpoint line echoes.
//
// One bucket per user, `user_data["<user id>"]`. A checkpoint's `last_op_id` is the bucket's
// newest op; the bucket checksum is the wrapping 32-bit sum of its ops' checksums, which the op
// log never compacts, so it always matches what the client accumulated.

#include "faultinjector.h"
#include "oplognotifier.h"
#include "pgpool.h"
#include "requestauth.h"

#include <httplib.h>

class SyncApi {
public:
    SyncApi(PgPool &pool, const RequestAuth &auth, OplogNotifier &notifier, FaultInjector *faults)
        : m_pool(pool), m_auth(auth), m_notifier(notifier), m_faults(faults)
    {
    }

    void stream(const httplib::Request &req, httplib::Response &res);
    void writeCheckpoint(const httplib::Request &req, httplib::Response &res);

    static std::string bucketFor(const QString &userId);
    // True when the Accept header ranks the BSON stream above NDJSON.
    static bool prefersBson(const std::string &accept);

private:
    PgPool &m_pool;
    const RequestAuth &m_auth;
    OplogNotifier &m_notifier;
    FaultInjector *m_faults;
};
