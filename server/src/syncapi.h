#pragma once
// The PowerSync protocol subset the app's sync core speaks: POST /sync/stream answers a stream of
// sync lines (BSON documents when the Accept header ranks application/vnd.powersync.bson-stream
// first, NDJSON otherwise) from the op log, and GET /write-checkpoint2.json hands out write
// checkpoints that the next checkpoint line echoes.
//
// One bucket per user, `user_data["<user id>"]`. A checkpoint's `last_op_id` is the bucket's
// newest op; the bucket checksum is the wrapping 32-bit sum of its ops' checksums, which the op
// log never compacts, so it always matches what the client accumulated.
//
// Every stream says how long its token has left (`token_expires_in`) when it opens and then on a
// fixed schedule, whatever else it carries, so a client on a busy stream refreshes its token before
// the stream ends at expiry. Streams are capped per user and in all (429 past the cap).

#include "faultinjector.h"
#include "oplognotifier.h"
#include "pgpool.h"
#include "requestauth.h"
#include "serverconfig.h"
#include "streamslots.h"

#include <httplib.h>

#include <chrono>

class SyncApi {
public:
    SyncApi(const ServerConfig &config, PgPool &pool, const RequestAuth &auth, OplogNotifier &notifier,
            FaultInjector *faults)
        : m_pool(pool), m_auth(auth), m_notifier(notifier), m_faults(faults),
          m_slots(config.maxStreamsPerUser, config.maxStreams), m_tokenNotice(config.tokenNoticeSeconds)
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
    StreamSlots m_slots;
    const std::chrono::seconds m_tokenNotice;
};
