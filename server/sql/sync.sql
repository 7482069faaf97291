-- The server's stand-in for PowerSync's replication: triggers on the two synced tables append every
-- change to an op log, one bucket per user (`user_data["<user id>"]`, as sync-rules.yaml names it),
-- and wake the sync streams with a notification on commit.

create schema if not exists sync;
revoke all on schema sync from public;

create table if not exists sync.oplog (
    op_id bigint primary key,
    bucket text not null,
    op text not null check (op in ('PUT', 'REMOVE')),
    object_type text not null,
    object_id text not null,
    data text,
    checksum bigint not null
);
create index if not exists oplog_bucket_op_idx on sync.oplog (bucket, op_id);
create sequence if not exists sync.op_id_seq;

create table if not exists sync.write_checkpoints (
    user_id text not null,
    client_id text not null,
    checkpoint bigint not null,
    primary key (user_id, client_id)
);

-- The text form the client stores: UTC, milliseconds, and microseconds only when they are not zero.
create or replace function sync.time_text(t timestamptz) returns text
language sql immutable
as $$
    select case when t is null then null
        else regexp_replace(to_char(t at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US'), '000$', '') || 'Z'
    end
$$;

create or replace function sync.bucket_for(user_id text) returns text
language sql immutable
as $$ select 'user_data[' || to_jsonb(user_id)::text || ']' $$;

create or replace function sync.append(p_bucket text, p_op text, p_type text, p_id text, p_data text)
returns void
language plpgsql
as $$
declare
    new_op bigint;
begin
    -- Op ids must become visible in ascending order: a stream that has read up to op n must never
    -- see a smaller id commit later. Holding one lock until commit serialises the writers.
    perform pg_advisory_xact_lock(7301);
    new_op := nextval('sync.op_id_seq');
    insert into sync.oplog (op_id, bucket, op, object_type, object_id, data, checksum)
    values (new_op, p_bucket, p_op, p_type, p_id, p_data,
            ('x' || left(md5(p_bucket || '|' || new_op || '|' || p_op || '|' || p_type || '|' || p_id || '|'
                             || coalesce(p_data, '')), 8))::bit(32)::bigint);
    perform pg_notify('brindlewick_sync', p_bucket);
end;
$$;

create or replace function sync.capture() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
declare
    row_data jsonb;
begin
    if tg_op in ('UPDATE', 'DELETE') and (tg_op = 'DELETE' or old.user_id is distinct from new.user_id) then
        perform sync.append(sync.bucket_for(old.user_id::text), 'REMOVE', tg_table_name, old.id, null);
    end if;
    if tg_op in ('INSERT', 'UPDATE') then
        row_data := (to_jsonb(new) - 'id') || jsonb_build_object(
            'user_id', new.user_id::text,
            'created_at', sync.time_text(new.created_at),
            'updated_at', sync.time_text(new.updated_at),
            'deleted_at', sync.time_text(new.deleted_at));
        perform sync.append(sync.bucket_for(new.user_id::text), 'PUT', tg_table_name, new.id, row_data::text);
    end if;
    return null;
end;
$$;

drop trigger if exists sync_capture on public.prompt_categories;
create trigger sync_capture after insert or update or delete on public.prompt_categories
    for each row execute function sync.capture();
drop trigger if exists sync_capture on public.prompt_entries;
create trigger sync_capture after insert or update or delete on public.prompt_entries
    for each row execute function sync.capture();
